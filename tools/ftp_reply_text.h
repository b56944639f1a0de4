// Pure text rules of the FTP dialogue: reading the 227 and 257 replies, writing the PORT argument,
// splitting name listings and keeping command lines whole.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/net/socket.h"

namespace vorlane {

// The host and port named by the reply text of a 227 ("Entering Passive Mode (h1,h2,h3,h4,p1,p2)"):
// the part after the first "(" up to the next ")". Six numbers 0..255, blanks around them allowed.
// Anything else raises 5 "Invalid procedure call or argument".
Endpoint PassiveEndpointOf(std::string_view replyText);

// The text between the first two double quotes of a 257 reply; raises 5 without two quotes.
std::string QuotedPathOf(std::string_view replyText);

// "h1,h2,h3,h4,p1,p2" of an address and port.
std::string PortArgumentOf(Endpoint at);

// A listing split at CRLF: a listing ending in CRLF gives a last element that is empty; an
// empty listing gives none.
std::vector<std::string> SplitListing(std::string_view listing);

// Whether a text holds a CR or LF, which would end a command line early and start another.
bool HasLineBreak(std::string_view text);

// Raises 5 "Line break in FTP command" when any of the texts holds a CR or LF.
void RequireSingleLine(std::initializer_list<std::string_view> texts);

// A command line as the protocol log shows it: the argument of PASS is masked.
std::string LoggedCommand(std::string_view line);

}  // namespace vorlane
