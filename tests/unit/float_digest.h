// FNV-1a over the raw bits of floats, so runs on different compilers and
// ABIs can be compared exactly.
#pragma once

#include <cstdint>
#include <cstring>

namespace torvane {

class FloatDigest {
 public:
  void Mix(float f) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    for (int i = 0; i < 4; ++i) {
      hash_ = (hash_ ^ ((bits >> (8 * i)) & 0xFFU)) * 1099511628211ULL;
    }
  }
  std::uint64_t Value() const { return hash_; }

 private:
  std::uint64_t hash_ = 1469598103934665603ULL;
};

}  // namespace torvane
