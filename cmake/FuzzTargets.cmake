# The libFuzzer targets scripts/fuzz builds: one line a target, its source in the component's
# tests/fuzz/ beside a seed corpus in tests/fuzz/corpus/<name without "fuzz_">.
# The whole tree is compiled with -fsanitize=fuzzer-no-link,address,undefined (scripts/fuzz sets
# the flags); only these executables link the fuzzer's main.

# vorlane_add_fuzz(<name> <source> [SOURCES ...] [LIBS ...])
# SOURCES: a target of a few sources is compiled from them alone, without its component's library.
function(vorlane_add_fuzz name source)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${source} ${A_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/motion/include
                             ${PROJECT_SOURCE_DIR}/motion)
  target_link_libraries(${name} PRIVATE ${A_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/fuzz)
  if(NOT TARGET fuzz_targets)
    add_custom_target(fuzz_targets)
  endif()
  add_dependencies(fuzz_targets ${name})
endfunction()

vorlane_add_fuzz(fuzz_request_header sockserver/tests/fuzz/fuzz_request_header.cpp LIBS vorlane_sockserver)
vorlane_add_fuzz(fuzz_profile app/settings/tests/fuzz/fuzz_profile.cpp LIBS vorlane_app_settings)
vorlane_add_fuzz(fuzz_remote_settings app/settings/tests/fuzz/fuzz_remote_settings.cpp LIBS vorlane_app_settings)
vorlane_add_fuzz(fuzz_property_set platform/tests/fuzz/fuzz_property_set.cpp LIBS vorlane_platform)
vorlane_add_fuzz(fuzz_still_trailer imaging/tests/fuzz/fuzz_still_trailer.cpp LIBS vorlane_imaging)
vorlane_add_fuzz(fuzz_day_index playback/tests/fuzz/fuzz_day_index.cpp LIBS vorlane_playback)
vorlane_add_fuzz(fuzz_ini platform/tests/fuzz/fuzz_ini.cpp LIBS vorlane_platform)
vorlane_add_fuzz(fuzz_crack_url netcapture/tests/fuzz/fuzz_crack_url.cpp LIBS vorlane_netcapture)
vorlane_add_fuzz(fuzz_capture_parameters capture/tests/fuzz/fuzz_capture_parameters.cpp LIBS vorlane_capture_parameters)
vorlane_add_fuzz(fuzz_compressor_options avi/tests/fuzz/fuzz_compressor_options.cpp LIBS vorlane_avi)
vorlane_add_fuzz(fuzz_avi_repair avi/tests/fuzz/fuzz_avi_repair.cpp SOURCES avi/avi_repair.cpp)
vorlane_add_fuzz(fuzz_jpeg_bytes imaging/tests/fuzz/fuzz_jpeg_bytes.cpp LIBS vorlane_imaging)

# Targets of a few sources: their parser and what it needs, without the libraries around them.
vorlane_add_fuzz(fuzz_multipart netcapture/tests/fuzz/fuzz_multipart.cpp SOURCES
  netcapture/stream_parser.cpp motion/string_search.cpp)
vorlane_add_fuzz(fuzz_framed netcapture/tests/fuzz/fuzz_framed.cpp SOURCES
  netcapture/stream_parser.cpp)
vorlane_add_fuzz(fuzz_elmo_packet netcapture/tests/fuzz/fuzz_elmo_packet.cpp SOURCES
  netcapture/elmo_protocol.cpp)
vorlane_add_fuzz(fuzz_field_text app/settings/tests/fuzz/fuzz_field_text.cpp SOURCES
  app/settings/field_text.cpp app/settings/text_encoding.cpp platform/time/oledate.cpp
  platform/core/errors.cpp)
vorlane_add_fuzz(fuzz_device_record wdm/tests/fuzz/fuzz_device_record.cpp SOURCES
  wdm/device_record.cpp)
vorlane_add_fuzz(fuzz_http_request app/web/tests/fuzz/fuzz_http_request.cpp SOURCES app/web/http_request.cpp
  app/web/request_parsing.cpp app/web/logged_uri.cpp tools/base64.cpp platform/core/errors.cpp platform/text/text_compare.cpp)
vorlane_add_fuzz(fuzz_playback_parameters app/web/tests/fuzz/fuzz_playback_parameters.cpp SOURCES
  app/web/playback/playback_parameters.cpp app/web/picture_limits.cpp app/common/number_parameter.cpp
  app/web/http_request.cpp app/web/request_parsing.cpp tools/base64.cpp platform/core/errors.cpp platform/text/text_compare.cpp)
vorlane_add_fuzz(fuzz_remote_stills app/alerts/tests/fuzz/fuzz_remote_stills.cpp SOURCES
  app/alerts/remote_stills.cpp)
vorlane_add_fuzz(fuzz_number_text app/ui/kit/tests/fuzz/fuzz_number_text.cpp SOURCES
  app/ui/kit/number_text.cpp)
vorlane_add_fuzz(fuzz_console_zoom app/engine/tests/fuzz/fuzz_console_zoom.cpp SOURCES
  app/engine/console/console_zoom.cpp)
vorlane_add_fuzz(fuzz_day_strings app/engine/housekeeping/tests/fuzz/fuzz_day_strings.cpp SOURCES
  app/engine/housekeeping/day_strings.cpp)
vorlane_add_fuzz(fuzz_ptz_scale app/alerts/tests/fuzz/fuzz_ptz_scale.cpp SOURCES
  app/alerts/ptz_scale_gif.cpp imaging/gif.cpp app/common/number_parameter.cpp platform/core/errors.cpp)
vorlane_add_fuzz(fuzz_protocol_reply tools/tests/fuzz/fuzz_protocol_reply.cpp SOURCES
  tools/reply_reader.cpp)

# Targets whose parser answers a peer on 127.0.0.1 that the target runs itself.
vorlane_add_fuzz(fuzz_http_reply httpclient/tests/fuzz/fuzz_http_reply.cpp LIBS vorlane_httpclient)
vorlane_add_fuzz(fuzz_ptz_reply ptz/tests/fuzz/fuzz_ptz_reply.cpp LIBS vorlane_ptz)
vorlane_add_fuzz(fuzz_elmo_answers netcapture/tests/fuzz/fuzz_elmo_answers.cpp LIBS vorlane_netcapture)
vorlane_add_fuzz(fuzz_ftp_reply tools/tests/fuzz/fuzz_ftp_reply.cpp SOURCES tools/ftp_reply_text.cpp
  tools/reply_reader.cpp tools/protocol_log.cpp LIBS vorlane_platform)
vorlane_add_fuzz(fuzz_macros app/engine/tests/fuzz/fuzz_macros.cpp SOURCES app/engine/macros.cpp
  app/engine/view/fps_counter.cpp LIBS vorlane_app_settings)
vorlane_add_fuzz(fuzz_command_line app/settings/tests/fuzz/fuzz_command_line.cpp LIBS vorlane_app_settings)
