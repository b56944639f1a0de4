/*
 * Reads the camera list in one forward pass of an XML stream reader, then answers look-ups by
 * walking the result. Each read helper begins on a start element and must finish on its matching
 * end element, or the loops above it would lose their place. Look-ups return pointers into the
 * catalog's own vectors, valid only while that catalog lives unchanged.
 */
#include "app/ui/setup/camera_catalog.h"

#include <QFile>
#include <QXmlStreamReader>

namespace vorlane {

namespace {

// Text inside child elements is included; without that option a nested element would be an error
// and end the parse.
std::string Text(QXmlStreamReader& reader) {
  return reader.readElementText(QXmlStreamReader::IncludeChildElements).toStdString();
}

void ReadUrls(QXmlStreamReader& reader, CameraModel& model) {
  // Read before the loop, because moving to the next element replaces the reader's attributes.
  const auto defaultAttribute = reader.attributes().value(QStringLiteral("default"));
  const bool hasDefault = !defaultAttribute.isNull();
  model.defaultKind = defaultAttribute.toString().toStdString();
  while (reader.readNextStartElement()) {
    CameraVideoKind kind;
    kind.kind = reader.name().toString().toStdString();
    kind.path = Text(reader);
    model.kinds.push_back(std::move(kind));
  }
  // Without the attribute the default is "mjpg" if the model lists it, else "jpg". Kinds jpg and
  // mjpg therefore give "mjpg", whichever comes first.
  if (hasDefault) return;
  model.defaultKind = "jpg";
  for (const CameraVideoKind& kind : model.kinds) {
    if (kind.kind == "mjpg") model.defaultKind = "mjpg";
  }
}

void ReadPtz(QXmlStreamReader& reader, CameraModel& model) {
  while (reader.readNextStartElement()) {
    // The first class with text wins; later ones are skipped whole.
    if (reader.name() == QLatin1String("class") && model.ptzClass.empty()) {
      model.ptzClass = Text(reader);
    } else {
      reader.skipCurrentElement();
    }
  }
}

CameraModel ReadModel(QXmlStreamReader& reader) {
  CameraModel model;
  model.id = reader.attributes().value(QStringLiteral("id")).toString().toStdString();
  // These flags mark that the element was seen, so an empty first one still keeps a later one from
  // being used.
  bool haveNotes = false;
  bool havePtz = false;
  while (reader.readNextStartElement()) {
    const auto name = reader.name();
    if (name == QLatin1String("name")) {
      model.name = Text(reader);
    } else if (name == QLatin1String("urls") && model.kinds.empty()) {
      ReadUrls(reader, model);
    } else if (name == QLatin1String("notes") && !haveNotes) {
      haveNotes = true;
      model.notes = Text(reader);
    } else if (name == QLatin1String("ptz") && !havePtz) {
      havePtz = true;
      ReadPtz(reader, model);
    } else {
      reader.skipCurrentElement();
    }
  }
  return model;
}

}  // namespace

int CameraModel::DefaultKindIndex() const {
  for (size_t i = 0; i < kinds.size(); ++i) {
    if (kinds[i].kind == defaultKind) return static_cast<int>(i);
  }
  // A default that is not in the list falls back to the first kind; -1 means the model has no
  // kinds at all.
  return kinds.empty() ? -1 : 0;
}

std::string VideoKindLabel(std::string_view kind) {
  if (kind == "jpg") return "Single JPEG images";
  if (kind == "mjpg" || kind == "aviosys") return "Motion JPEG stream";
  if (kind == "elmo") return "Elmo video stream";
  // Other kinds show their own name with a capital first letter, for example "rtsp" as "Rtsp".
  QString label = QString::fromStdString(std::string(kind)).toLower();
  if (!label.isEmpty()) label[0] = label[0].toUpper();
  return label.toStdString();
}

// Single images are fetched over plain http; every other kind's name is itself the scheme.
std::string VideoKindScheme(std::string_view kind) { return kind == "jpg" ? "http" : std::string(kind); }

CameraCatalog CameraCatalog::BuiltIn() {
  QFile file(QStringLiteral(":/setup/cameras.xml"));
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray bytes = file.readAll();
  // The view points into bytes, which is enough because Parse copies what it keeps.
  return Parse(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
}

CameraCatalog CameraCatalog::Parse(std::string_view xml) {
  CameraCatalog catalog;
  QXmlStreamReader reader(QByteArray(xml.data(), static_cast<qsizetype>(xml.size())));
  if (!reader.readNextStartElement() || reader.name() != QLatin1String("models")) return catalog;
  while (reader.readNextStartElement()) {
    if (reader.name() != QLatin1String("manufacturer")) {
      reader.skipCurrentElement();
      continue;
    }
    CameraManufacturer maker;
    maker.name = reader.attributes().value(QStringLiteral("name")).toString().toStdString();
    while (reader.readNextStartElement()) {
      if (reader.name() == QLatin1String("model")) {
        maker.models.push_back(ReadModel(reader));
      } else {
        reader.skipCurrentElement();
      }
    }
    // An XML error ends the inner loop just as the closing tag does, so this check keeps a
    // half-read manufacturer out of the list.
    if (reader.hasError()) break;
    catalog.manufacturers_.push_back(std::move(maker));
  }
  return catalog;
}

std::vector<const CameraManufacturer*> CameraCatalog::Offered() const {
  std::vector<const CameraManufacturer*> offered;
  for (const CameraManufacturer& maker : manufacturers_) {
    if (!maker.models.empty()) offered.push_back(&maker);
  }
  return offered;
}

const CameraManufacturer* CameraCatalog::FindManufacturer(std::string_view name) const {
  for (const CameraManufacturer& maker : manufacturers_) {
    if (maker.name == name) return &maker;
  }
  return nullptr;
}

const CameraModel* CameraCatalog::FindModel(const CameraManufacturer& maker, std::string_view name) {
  for (const CameraModel& model : maker.models) {
    if (model.name == name) return &model;
  }
  return nullptr;
}

// Searches across all manufacturers; if an id occurs twice, the first in list order is returned.
const CameraModel* CameraCatalog::FindModelById(std::string_view id) const {
  for (const CameraManufacturer& maker : manufacturers_) {
    for (const CameraModel& model : maker.models) {
      if (model.id == id) return &model;
    }
  }
  return nullptr;
}

}  // namespace vorlane
