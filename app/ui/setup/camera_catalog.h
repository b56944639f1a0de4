// The network camera models the video source wizard can set up without the user knowing their
// URLs: read from the built-in list ":/setup/cameras.xml".
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vorlane {

// One kind of video a model serves: the element name ("jpg", "mjpg", "aviosys", "elmo", ...)
// and the path below the camera's address, placeholders still in it.
struct CameraVideoKind {
  std::string kind;
  std::string path;
};

struct CameraModel {
  std::string id;
  std::string name;
  std::vector<CameraVideoKind> kinds;
  std::string defaultKind;  // the kind offered first; always one of kinds
  std::string notes;        // empty when the model has none; line breaks are LF
  std::string ptzClass;     // PTZ driver class in lower case; empty when the model cannot pan
  bool HasNotes() const { return !notes.empty(); }
  bool HasPtz() const { return !ptzClass.empty(); }
  bool IsCustom() const { return id == "CUST"; }
  // Position of the default kind in kinds.
  int DefaultKindIndex() const;
};

struct CameraManufacturer {
  std::string name;
  std::vector<CameraModel> models;
};

// The list's entry for a kind in the wizard's video-type list, and the URL scheme it is fetched
// with.
std::string VideoKindLabel(std::string_view kind);
std::string VideoKindScheme(std::string_view kind);

class CameraCatalog {
 public:
  // The built-in list.
  static CameraCatalog BuiltIn();
  // Parses a list document; a malformed document gives the manufacturers read before the fault.
  static CameraCatalog Parse(std::string_view xml);

  const std::vector<CameraManufacturer>& Manufacturers() const { return manufacturers_; }
  // The manufacturers with at least one model, in list order.
  std::vector<const CameraManufacturer*> Offered() const;
  // Look-ups by exact (case-sensitive) displayed text; nullptr when nothing matches.
  const CameraManufacturer* FindManufacturer(std::string_view name) const;
  static const CameraModel* FindModel(const CameraManufacturer& maker, std::string_view name);
  const CameraModel* FindModelById(std::string_view id) const;

 private:
  std::vector<CameraManufacturer> manufacturers_;
};

}  // namespace vorlane
