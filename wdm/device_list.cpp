/*
 * Turns the video nodes the I/O layer reports into a named device list and resolves a typed name
 * back to one of them. Read opens a node just long enough to ask its capabilities and keeps, in
 * node order, the capture nodes and those it could not question. Names and Find both walk that
 * order and skip the same unlisted nodes, so the number Names appends is the one Find expects. A
 * change to the counting or the filter in one must be made in the other.
 */
#include "wdm/device_list.h"

#include <fcntl.h>
#include <linux/videodev2.h>

#include <charconv>
#include <cstring>
#include <map>

namespace vorlane {
namespace {

constexpr const char* kHiddenName = "Picolo VfW Device";

// The hidden name is compared as a prefix, so "Picolo VfW Device 2" is hidden too.
bool Listed(const DeviceNode& node) {
  return !node.card.empty() && node.card.compare(0, std::strlen(kHiddenName), kHiddenName) != 0;
}

// The number n of "card n" (n >= 1, digits only); 0 when name has not that form.
unsigned NumberAfter(const std::string& name, const std::string& card) {
  // The length check asks for a space and at least one character after the card, which also keeps
  // name[card.size()] in range.
  if (name.size() < card.size() + 2 || name.compare(0, card.size(), card) != 0 || name[card.size()] != ' ') return 0;
  const char* first = name.data() + card.size() + 1;
  const char* last = name.data() + name.size();
  if (*first < '0' || *first > '9') return 0;
  unsigned number = 0;
  const auto [end, ec] = std::from_chars(first, last, number);
  // Trailing text ("F 2x") and a number too large for unsigned both give 0, which Find treats as
  // no match.
  return ec == std::errc() && end == last ? number : 0;
}

}  // namespace

const std::vector<std::string>& RefusedDeviceNames() {
  static const std::vector<std::string> names;
  return names;
}

DeviceList DeviceList::Read(V4l2Io& io) {
  DeviceList list;
  for (const std::string& path : io.ListNodes()) {
    DeviceNode node{path, {}};
    const int fd = io.Open(path, O_RDWR | O_NONBLOCK);
    if (fd >= 0) {
      v4l2_capability caps{};
      if (io.Ioctl(fd, VIDIOC_QUERYCAP, &caps) == 0) {
        // capabilities describes the whole physical device, device_caps this node alone. Without
        // the choice, a camera's metadata node would pass as a capture node.
        const uint32_t offered = (caps.capabilities & V4L2_CAP_DEVICE_CAPS) ? caps.device_caps : caps.capabilities;
        const uint32_t needed = V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_STREAMING;
        if ((offered & needed) != needed) {
          io.Close(fd);
          continue;
        }
        const char* card = reinterpret_cast<const char*>(caps.card);
        // strnlen bounds the copy in case the name fills the array with no terminator.
        node.card.assign(card, strnlen(card, sizeof caps.card));
      }
      io.Close(fd);
    }
    list.nodes_.push_back(std::move(node));
  }
  return list;
}

// Counts first and names second, because the first of two equal cards must already get a number.
// Cards A, B, A give "A 1", "B", "A 2".
std::vector<std::string> DeviceList::Names() const {
  std::map<std::string, int> occurrences;
  for (const DeviceNode& node : nodes_)
    if (Listed(node)) ++occurrences[node.card];
  std::map<std::string, int> used;
  std::vector<std::string> names;
  for (const DeviceNode& node : nodes_) {
    if (!Listed(node)) continue;
    if (occurrences[node.card] < 2) {
      names.push_back(node.card);
    } else {
      names.push_back(node.card + " " + std::to_string(++used[node.card]));
    }
  }
  return names;
}

DeviceList::Match DeviceList::Find(const std::string& name) const {
  Match match;
  std::map<std::string, unsigned> seen;
  for (size_t i = 0; i < nodes_.size(); ++i) {
    const DeviceNode& node = nodes_[i];
    if (!Listed(node)) continue;
    // Zero-based position among the listed nodes with this card; it advances before the name is
    // compared, so nodes that do not match count too.
    const unsigned position = seen[node.card]++;
    unsigned wanted = 0;
    if (name == node.card) {
      wanted = 1;
    } else {
      wanted = NumberAfter(name, node.card);
      if (wanted == 0) continue;
    }
    // Set even when the number is out of reach: with two cards F, "F 3" is recognised but node
    // stays -1.
    match.recognised = true;
    match.card = node.card;
    // The first hit is kept. With cards "F", "F" and "F 2", the name "F 2" fits the second and
    // third node, and the second wins.
    if (wanted - 1 == position && match.node < 0) match.node = static_cast<int>(i);
  }
  return match;
}

}  // namespace vorlane
