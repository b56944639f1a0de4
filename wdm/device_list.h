// The local capture devices: the /dev/videoN nodes that capture by streaming, named by their card.
// Devices that share a name are numbered in node order ("USB Video Device 1", "... 2"); a name that
// occurs once stays bare.
#pragma once

#include <string>
#include <vector>

#include "wdm/v4l2_io.h"

namespace vorlane {

struct DeviceNode {
  std::string path;
  // Empty when the node could not be opened or its name read: it keeps its place but is never
  // listed or selected.
  std::string card;
};

// Names that begin with one of these are refused by SelectDevice. Linux knows no drivers that
// need it, so the list is empty.
const std::vector<std::string>& RefusedDeviceNames();

class DeviceList {
 public:
  // Reads every node. Nodes that are no video capture devices with streaming (metadata nodes,
  // output nodes) are left out.
  static DeviceList Read(V4l2Io& io);

  const std::vector<DeviceNode>& Nodes() const { return nodes_; }
  // The listed names, numbered where they are shared.
  std::vector<std::string> Names() const;

  struct Match {
    bool recognised = false;  // some card matched the name, plain or numbered
    int node = -1;            // the selected node, or -1
    std::string card;         // the card that matched last
  };
  // "F" selects the first device named F, "F n" (n from 1, any number of digits) the n-th.
  Match Find(const std::string& name) const;

 private:
  std::vector<DeviceNode> nodes_;
};

}  // namespace vorlane
