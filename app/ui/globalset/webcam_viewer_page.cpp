/*
 * Builds a page from a template and saves it, giving the outcome as text. Data runs one way:
 * template bytes, UTF-8 text, picture placeholders, macros, optional line break, atomic write. A
 * failed read or write ends the work with a reason that names the file.
 */
#include "app/ui/globalset/webcam_viewer_page.h"

#include <QString>

#include <cerrno>
#include <cstring>

#include "app/common/text_helpers.h"
#include "app/engine/macros.h"
#include "platform/files/files.h"

namespace vorlane {
namespace {

// The template's text as UTF-8: kept when it decodes, else read as Latin-1.
std::string TemplateText(const Bytes& bytes) {
  const QByteArray raw(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
  const QString utf8 = QString::fromUtf8(raw);
  // Bytes that are not valid UTF-8 decode to replacement characters, so the round trip differs: a
  // lone E9 comes back as EF BF BD.
  if (utf8.toUtf8() == raw) return raw.toStdString();
  return QString::fromLatin1(raw).toUtf8().toStdString();
}

}  // namespace

std::string WriteWebcamViewerPage(const std::string& templatePath, const std::string& pagePath,
                                  const std::string& picture, bool trailingLineBreak) {
  Bytes bytes;
  if (!ReadFileBytes(templatePath, bytes)) return "The template " + templatePath + " cannot be read";
  const TextPair pairs[] = {{"[Pic1]", picture}, {"[Pic]", picture}};
  // Macros run after the placeholders, so picture's own text goes through ParseMacros too.
  std::string page = ParseMacros(ReplacePairs(TemplateText(bytes), pairs));
  if (trailingLineBreak) page += "\r\n";
  if (!WriteFileAtomic(pagePath, Bytes(page.begin(), page.end())))
    return "The page " + pagePath + " cannot be written: " + std::strerror(errno);
  return "";
}

}  // namespace vorlane
