/*
 * Builds a page for a list of images from a text with numbered placeholders. ExpandTemplate cuts
 * the text into head, body and foot where FindMarker locates the marker lines, then fills copies
 * of the body in a loop whose image index runs on from one copy to the next, and joins the pieces.
 */
#include "app/settings/list_template.h"

#include <QString>

#include "platform/files/files.h"

namespace vorlane {

namespace {

struct Marker {
  qsizetype start = -1;  // where the marker begins, -1 when absent
  qsizetype end = -1;    // after its line break
};

// The first marker at or after `from` that is followed directly by CR LF or LF.
Marker FindMarker(const QString& text, const QString& marker, qsizetype from) {
  // A marker with other text right behind it counts as plain text, so the search moves on by one
  // character and tries again.
  qsizetype at = text.indexOf(marker, from, Qt::CaseInsensitive);
  while (at >= 0) {
    qsizetype after = at + marker.size();
    if (text.mid(after, 2) == u"\r\n") return {at, after + 2};
    if (text.mid(after, 1) == u"\n") return {at, after + 1};
    at = text.indexOf(marker, at + 1, Qt::CaseInsensitive);
  }
  return {};
}

QString Placeholder(const char* name, long n) { return QString("[%1%2]").arg(name).arg(n); }

}  // namespace

std::string ExpandTemplate(const std::string& text, const std::vector<std::string>& images,
                           const std::string& missingPicture) {
  const QString source = QString::fromStdString(text);
  QString head;
  QString body = source;
  QString foot;
  const Marker bodyMarker = FindMarker(source, "[body]", 0);
  const bool hasBody = bodyMarker.start >= 0;
  if (hasBody) {
    head = source.left(bodyMarker.start);
    // Searching from behind the body marker leaves an earlier "[foot]" as part of the head.
    const Marker footMarker = FindMarker(source, "[foot]", bodyMarker.end);
    if (footMarker.start >= 0) {
      body = source.mid(bodyMarker.end, footMarker.start - bodyMarker.end);
      foot = source.mid(footMarker.end);
    } else {
      body = source.mid(bodyMarker.end);
    }
  }

  const long count = static_cast<long>(images.size());
  // With a body marker, an empty list gives -1 and no copy at all; without one, 0 lets the body
  // through once even when there are no images.
  const long last = hasBody ? count - 1 : 0;
  const QString missing = QString::fromStdString(missingPicture);
  QString result;
  long i = 0;
  while (i <= last) {
    QString part = body;
    long n = 1;
    // For three images and a body with "[Pic1]" and "[Pic2]", the first copy takes images 0 and 1;
    // the second takes image 2, then missingPicture with an empty file name and ID 3. That leaves
    // i at 4, which ends the outer loop.
    while (part.contains(Placeholder("Pic", n), Qt::CaseInsensitive)) {
      QString picture = missing;
      QString fileName;
      if (i <= count - 1) {
        picture = QString::fromStdString(images[i]);
        fileName = QString::fromStdString(FileNameOf(images[i]));
      }
      part.replace(Placeholder("Pic", n), picture, Qt::CaseInsensitive);
      part.replace(Placeholder("FileName", n), fileName, Qt::CaseInsensitive);
      part.replace(Placeholder("ID", n), QString::number(i), Qt::CaseInsensitive);
      ++n;
      ++i;
    }
    if (n == 1) break;  // no "[Pic1]": nothing to repeat
    result += part;
  }
  return (head + result + foot).toStdString();
}

}  // namespace vorlane
