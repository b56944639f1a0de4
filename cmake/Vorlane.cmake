# Helpers shared by every component folder.
include(GoogleTest)

# vorlane_compile_in_batches(<target>)
# The target's sources are compiled in batches of VORLANE_UNITY_BATCH_SIZE, one translation unit a
# batch, when VORLANE_UNITY is on: the headers (GoogleTest, Qt, the standard library) are read once
# a batch instead of once a file. Names at file scope, in anonymous namespaces too, must therefore
# differ between the files of one target; a source that cannot share a batch sets
# SKIP_UNITY_BUILD_INCLUSION. A source with compile definitions, options or include folders of its
# own is compiled alone, as are generated sources and sources another target of the folder compiles
# without batches.
# A batch includes its sources by their path below the repository root (CMake's own unity files
# name them by absolute path), so a clone in another folder hits ccache's entries for them.
# The batches are made when the calling folder's CMakeLists.txt has been read, so that source
# properties set after this call count.
function(vorlane_compile_in_batches target)
  if(VORLANE_UNITY)
    set_target_properties(${target} PROPERTIES VORLANE_BATCHED ON)
    cmake_language(EVAL CODE "cmake_language(DEFER CALL _vorlane_batch_sources [[${target}]])")
  endif()
endfunction()

function(_vorlane_batch_sources target)
  # A source marked as not compiled would be missing from the folder's unbatched targets too.
  set(unbatched_sources)
  get_directory_property(folder_targets BUILDSYSTEM_TARGETS)
  foreach(other IN LISTS folder_targets)
    get_target_property(batched ${other} VORLANE_BATCHED)
    get_target_property(other_sources ${other} SOURCES)
    if(NOT batched AND other_sources)
      foreach(source IN LISTS other_sources)
        cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}" OUTPUT_VARIABLE path)
        list(APPEND unbatched_sources "${path}")
      endforeach()
    endif()
  endforeach()
  get_target_property(sources ${target} SOURCES)
  set(batch_size ${VORLANE_UNITY_BATCH_SIZE})
  set(batch)
  set(batch_number 0)
  set(batch_folder "${CMAKE_CURRENT_BINARY_DIR}/${target}_batches")
  foreach(source IN LISTS sources)
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}" OUTPUT_VARIABLE path)
    cmake_path(IS_PREFIX PROJECT_SOURCE_DIR "${path}" NORMALIZE below_root)
    get_source_file_property(generated ${source} GENERATED)
    set(own_flags FALSE)
    foreach(property IN ITEMS SKIP_UNITY_BUILD_INCLUSION COMPILE_DEFINITIONS COMPILE_OPTIONS
                              COMPILE_FLAGS INCLUDE_DIRECTORIES)
      get_source_file_property(value ${source} ${property})
      if(value)
        set(own_flags TRUE)
      endif()
    endforeach()
    if(NOT source MATCHES "\\.(cpp|cc|cxx)$" OR NOT below_root OR generated OR own_flags
       OR path IN_LIST unbatched_sources)
      continue()
    endif()
    cmake_path(RELATIVE_PATH path BASE_DIRECTORY "${PROJECT_SOURCE_DIR}")
    list(APPEND batch "${path}")
    set_source_files_properties(${source} PROPERTIES HEADER_FILE_ONLY ON)
    list(LENGTH batch length)
    if(batch_size GREATER 0 AND length EQUAL batch_size)
      _vorlane_write_batch(${target} "${batch_folder}" ${batch_number} "${batch}")
      math(EXPR batch_number "${batch_number} + 1")
      set(batch)
    endif()
  endforeach()
  if(batch)
    _vorlane_write_batch(${target} "${batch_folder}" ${batch_number} "${batch}")
    math(EXPR batch_number "${batch_number} + 1")
  endif()
  # Batches left from a configuration with more sources are not built: remove them.
  file(GLOB written "${batch_folder}/batch_*.cxx")
  foreach(file IN LISTS written)
    if(file MATCHES "batch_([0-9]+)\\.cxx$" AND CMAKE_MATCH_1 GREATER_EQUAL batch_number)
      file(REMOVE "${file}")
    endif()
  endforeach()
  target_include_directories(${target} PRIVATE "${PROJECT_SOURCE_DIR}")
endfunction()

function(_vorlane_write_batch target folder number sources)
  set(content "")
  foreach(source IN LISTS sources)
    string(APPEND content "#include \"${source}\"\n")
  endforeach()
  # CONFIGURE writes only when the text changed: an unchanged batch keeps its time stamp.
  file(CONFIGURE OUTPUT "${folder}/batch_${number}.cxx" CONTENT "${content}" @ONLY)
  target_sources(${target} PRIVATE "${folder}/batch_${number}.cxx")
endfunction()

# vorlane_add_component(<name> SOURCES ... [PUBLIC_LIBS ...] [PRIVATE_LIBS ...] [SHARED])
# Makes the library vorlane_<name>; headers are included as "<folder>/<file>.h" from the repository root.
function(vorlane_add_component name)
  cmake_parse_arguments(A "SHARED" "" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  if(A_SHARED)
    add_library(vorlane_${name} SHARED ${A_SOURCES})
  else()
    add_library(vorlane_${name} STATIC ${A_SOURCES})
  endif()
  vorlane_compile_in_batches(vorlane_${name})
  target_include_directories(vorlane_${name} PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated)
  target_link_libraries(vorlane_${name} PUBLIC ${A_PUBLIC_LIBS} PRIVATE ${A_PRIVATE_LIBS})
endfunction()

# vorlane_add_gtest(<component> <name> <sources...> [LABELS ...] [GROUPS Suite=label ...] [LIBS ...]
#                   [ENV NAME=value ...] [QT])
# One GoogleTest executable linked to vorlane_<component>, labelled with the component and any groups.
# GROUPS adds a label to the tests of one suite only ("DailyLogTest=log": ctest -L log).
# The label "threaded" also puts the executable into the target threaded_tests, which the
# ThreadSanitizer build makes and runs (ctest -L threaded).
# Every test runs without a proxy for loopback addresses.
function(vorlane_add_gtest component name)
  cmake_parse_arguments(A "QT" "" "LABELS;GROUPS;LIBS;ENV" ${ARGN})
  add_executable(${name} ${A_UNPARSED_ARGUMENTS})
  vorlane_compile_in_batches(${name})
  string(REPLACE "/" "_" target_component ${component})
  target_link_libraries(${name} PRIVATE vorlane_${target_component} ${A_LIBS} GTest::gmock GTest::gtest_main)
  set(env "VORLANE_TEST_SOURCE_DIR=${PROJECT_SOURCE_DIR}" "NO_PROXY=127.0.0.1,localhost" "no_proxy=127.0.0.1,localhost"
      ${A_ENV})
  if(A_QT)
    list(APPEND env "QT_QPA_PLATFORM=offscreen")
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 30)
  # An executable without a label of VORLANE_OPTIMISED_LABELS stays out of optimised_checks, and its
  # tests get the label suite_only: a tree built for optimised_checks skips them, old builds too.
  set(labels ${target_component} ${A_LABELS} suite_only)
  foreach(label IN LISTS A_LABELS)
    if(label IN_LIST VORLANE_OPTIMISED_LABELS)
      set_property(GLOBAL APPEND PROPERTY VORLANE_OPTIMISED_TESTS ${name})
      list(REMOVE_ITEM labels suite_only)
    endif()
  endforeach()
  set_property(GLOBAL APPEND PROPERTY VORLANE_TEST_EXECUTABLES ${name})
  # Labels and environment are set by a script CTest reads after discovery: lists passed through
  # gtest_discover_tests(PROPERTIES) keep only their first item.
  set(properties_script "${CMAKE_CURRENT_BINARY_DIR}/${name}_properties.cmake")
  file(WRITE "${properties_script}"
    "if(${name}_TESTS)\n"
    "  set_tests_properties(\${${name}_TESTS} PROPERTIES\n"
    "    LABELS \"${labels}\" ENVIRONMENT \"${env}\")\n")
  foreach(group IN LISTS A_GROUPS)
    string(REPLACE "=" ";" pair "${group}")
    list(GET pair 0 suite)
    list(GET pair 1 label)
    file(APPEND "${properties_script}"
      "  foreach(test IN LISTS ${name}_TESTS)\n"
      "    if(test MATCHES \"^${suite}\\\\.\")\n"
      "      set_tests_properties(\${test} PROPERTIES LABELS \"${labels};${label}\")\n"
      "    endif()\n"
      "  endforeach()\n")
  endforeach()
  file(APPEND "${properties_script}" "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${properties_script}")
  if("threaded" IN_LIST A_LABELS)
    if(NOT TARGET threaded_tests)
      add_custom_target(threaded_tests)
    endif()
    add_dependencies(threaded_tests ${name})
  endif()
endfunction()

# vorlane_add_bench(<name> <sources...> [LIBS ...] [OWN_MAIN])
# OWN_MAIN: the sources bring their own main() instead of the shared ours/baseline reporter.
function(vorlane_add_bench name)
  cmake_parse_arguments(A "OWN_MAIN" "" "LIBS" ${ARGN})
  if(NOT TARGET benchmark::benchmark)
    return()
  endif()
  add_executable(${name} ${A_UNPARSED_ARGUMENTS})
  if(NOT A_OWN_MAIN)
    target_link_libraries(${name} PRIVATE vorlane_bench_reporter)
  endif()
  target_link_libraries(${name} PRIVATE ${A_LIBS} benchmark::benchmark)
  set_property(GLOBAL APPEND PROPERTY VORLANE_BENCHES ${name})
endfunction()

# vorlane_user_executable(<target>): the program and every tool a user runs go to build/bin/.
function(vorlane_user_executable target)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
endfunction()

# vorlane_forbid_link(<target> <library>)
# Stops the configuration when <target> links <library>, directly or through any library it links
# (the transitive link interface). The check runs once every directory is read, so libraries
# defined later are walked too. Generator expressions other than $<LINK_ONLY:...> and
# $<BUILD_INTERFACE:...> are not evaluated and are left out of the walk.
function(vorlane_forbid_link target library)
  # The arguments of a deferred call are read when it runs: pass the values, not the variables.
  cmake_language(EVAL CODE
    "cmake_language(DEFER DIRECTORY [[${PROJECT_SOURCE_DIR}]] CALL _vorlane_check_forbidden_link [[${target}]] [[${library}]])")
endfunction()

function(_vorlane_check_forbidden_link target library)
  get_target_property(direct ${target} LINK_LIBRARIES)
  get_target_property(interface ${target} INTERFACE_LINK_LIBRARIES)
  set(queue)
  foreach(item IN LISTS direct interface)
    if(item)
      list(APPEND queue "${item}|${target}")
    endif()
  endforeach()
  set(seen)
  while(queue)
    list(POP_FRONT queue entry)
    string(REPLACE "|" ";" entry "${entry}")
    list(GET entry 0 item)
    list(GET entry 1 path)
    string(REGEX REPLACE "^\\$<(LINK_ONLY|BUILD_INTERFACE):(.*)>$" "\\2" item "${item}")
    if(item MATCHES "^\\$<" OR item STREQUAL "" OR item IN_LIST seen)
      continue()
    endif()
    list(APPEND seen "${item}")
    if(TARGET ${item})
      get_target_property(aliased ${item} ALIASED_TARGET)
      if(aliased)
        set(item ${aliased})
      endif()
    endif()
    if(item STREQUAL library)
      message(FATAL_ERROR "${target} must not link ${library}, but does: ${path} -> ${item}")
    endif()
    if(TARGET ${item})
      get_target_property(next ${item} INTERFACE_LINK_LIBRARIES)
      foreach(child IN LISTS next)
        if(child)
          list(APPEND queue "${child}|${path} -> ${item}")
        endif()
      endforeach()
    endif()
  endwhile()
endfunction()

# The target optimised_checks: every executable of the project that is no test executable, and the
# test executables labelled with one of VORLANE_OPTIMISED_LABELS. A tree built this way runs
# `ctest -E _NOT_BUILT$ -LE ^suite_only$`.
function(vorlane_add_optimised_checks)
  get_property(tests GLOBAL PROPERTY VORLANE_TEST_EXECUTABLES)
  get_property(wanted GLOBAL PROPERTY VORLANE_OPTIMISED_TESTS)
  set(folders ${PROJECT_SOURCE_DIR})
  while(folders)
    list(POP_FRONT folders folder)
    get_property(subfolders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
    list(APPEND folders ${subfolders})
    get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      get_target_property(type ${target} TYPE)
      if(type STREQUAL "EXECUTABLE" AND NOT target IN_LIST tests)
        list(APPEND wanted ${target})
      endif()
    endforeach()
  endwhile()
  add_custom_target(optimised_checks)
  add_dependencies(optimised_checks ${wanted})
endfunction()
