#include "app/data_paths.h"

namespace app {

std::filesystem::path executableDir() {
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path() : exe.parent_path();
}

std::filesystem::path shippedDataDir() {
  // CT_DATA_RELATIVE is the install's data folder seen from its bin folder; the build tree copies
  // the data to the same spot beside the built executable.
  return (executableDir() / CT_DATA_RELATIVE).lexically_normal();
}

}  // namespace app
