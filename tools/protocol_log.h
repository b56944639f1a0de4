// Protocol logs ("SMTP.log", "FTP.log"): files in the program folder that grow by whole entries.
#pragma once

#include <string>
#include <string_view>

namespace vorlane {

// What a log shows in place of a password: a fixed run that hides the length too.
inline constexpr std::string_view kMaskedSecret = "********";

// The program folder's file of that name.
std::string ProtocolLogPath(std::string_view fileName);

// Appends the entry, exactly as given, in one write to a file opened in append mode (created when
// missing), so entries of concurrent writers never interleave. Returns false when it failed; a
// failing log never stops the dialogue that writes it.
bool AppendProtocolLog(const std::string& path, std::string_view entry);

}  // namespace vorlane
