// Little-endian readers and writers for the packed records on disk (entity
// records of 518 bytes, tool records of 89, library defaults of 47). Every
// codec reads and writes each field at its offset through these helpers; no
// struct is ever cast onto bytes.
#pragma once

#include <bit>
#include <cstdint>
#include <string>
#include <string_view>

namespace core {

inline std::int16_t GetInt16LE(const std::uint8_t* p) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(p[0] | (p[1] << 8)));
}

inline std::int32_t GetInt32LE(const std::uint8_t* p) {
  const std::uint32_t u = static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
                          (static_cast<std::uint32_t>(p[2]) << 16) |
                          (static_cast<std::uint32_t>(p[3]) << 24);
  return static_cast<std::int32_t>(u);
}

inline float GetFloatLE(const std::uint8_t* p) {
  return std::bit_cast<float>(static_cast<std::uint32_t>(GetInt32LE(p)));
}

inline double GetDoubleLE(const std::uint8_t* p) {
  const std::uint64_t lo = static_cast<std::uint32_t>(GetInt32LE(p));
  const std::uint64_t hi = static_cast<std::uint32_t>(GetInt32LE(p + 4));
  return std::bit_cast<double>(lo | (hi << 32));
}

inline void PutInt16LE(std::uint8_t* p, std::int16_t v) {
  const auto u = static_cast<std::uint16_t>(v);
  p[0] = static_cast<std::uint8_t>(u & 0xFF);
  p[1] = static_cast<std::uint8_t>(u >> 8);
}

inline void PutInt32LE(std::uint8_t* p, std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  p[0] = static_cast<std::uint8_t>(u & 0xFF);
  p[1] = static_cast<std::uint8_t>((u >> 8) & 0xFF);
  p[2] = static_cast<std::uint8_t>((u >> 16) & 0xFF);
  p[3] = static_cast<std::uint8_t>(u >> 24);
}

inline void PutFloatLE(std::uint8_t* p, float v) {
  PutInt32LE(p, static_cast<std::int32_t>(std::bit_cast<std::uint32_t>(v)));
}

inline void PutDoubleLE(std::uint8_t* p, double v) {
  const auto u = std::bit_cast<std::uint64_t>(v);
  PutInt32LE(p, static_cast<std::int32_t>(static_cast<std::uint32_t>(u & 0xFFFFFFFFu)));
  PutInt32LE(p + 4, static_cast<std::int32_t>(static_cast<std::uint32_t>(u >> 32)));
}

// A fixed text of n bytes, one byte a character; the bytes are taken as they
// are (the system's 8-bit code page), with no conversion.
inline std::string GetFixedTextLE(const std::uint8_t* p, int n) {
  return std::string(reinterpret_cast<const char*>(p), static_cast<std::size_t>(n));
}

// Writes text into n bytes: a shorter text is padded on the right with
// blanks, a longer one is cut to n.
inline void PutFixedTextLE(std::uint8_t* p, std::string_view text, int n) {
  for (int i = 0; i < n; ++i)
    p[i] = static_cast<std::uint8_t>(i < static_cast<int>(text.size()) ? text[static_cast<std::size_t>(i)] : ' ');
}

}  // namespace core
