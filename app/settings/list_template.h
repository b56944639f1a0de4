// Pages for a list of images from a template with picture placeholders.
#pragma once

#include <string>
#include <vector>

namespace vorlane {

// The template is head "[body]" body "[foot]" foot (each marker followed by its line break, CR LF
// or LF; markers ignore case). The body is repeated while images remain, each copy filling
// "[PicN]", "[FileNameN]" and "[IDN]" for N = 1, 2, ... without gaps; surplus picture placeholders
// of the last copy get missingPicture. Without a body marker the whole template is the body,
// expanded once. A body without "[Pic1]" gives head and foot only.
std::string ExpandTemplate(const std::string& text, const std::vector<std::string>& images,
                           const std::string& missingPicture);

}  // namespace vorlane
