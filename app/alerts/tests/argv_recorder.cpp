// Test program of the execute job: writes its arguments, one a line, and then the numbers of its
// open descriptors to $VORLANE_HOME/argv.txt (through a temporary file, so the file appears whole).
#include <dirent.h>
#include <stdlib.h>

#include <fstream>
#include <set>
#include <string>

int main(int argc, char** argv) {
  const char* home = getenv("VORLANE_HOME");
  if (home == nullptr) return 2;
  std::set<int> open;
  if (DIR* fds = opendir("/proc/self/fd")) {
    const int own = dirfd(fds);
    while (dirent* entry = readdir(fds)) {
      if (entry->d_name[0] == '.') continue;
      const int fd = std::stoi(entry->d_name);
      if (fd != own) open.insert(fd);
    }
    closedir(fds);
  }
  const std::string path = std::string(home) + "/argv.txt";
  {
    std::ofstream out(path + ".tmp");
    for (int i = 1; i < argc; ++i) out << argv[i] << "\n";
    out << "descriptors:";
    for (int fd : open) out << " " << fd;
    out << "\n";
  }
  return rename((path + ".tmp").c_str(), path.c_str()) == 0 ? 0 : 1;
}
