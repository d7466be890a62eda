#include "keyboard/Blur.h"

#include <QImage>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

// Widths of three boxes whose successive application approximates a Gaussian
// of standard deviation sigma (Wells, "Efficient synthesis of Gaussian
// filters by cascaded uniform filters").
std::array<int, 3> boxSizes(double sigma) {
  constexpr int n = 3;
  const double ideal = std::sqrt(12 * sigma * sigma / n + 1);
  int wl = static_cast<int>(std::floor(ideal));
  if (wl % 2 == 0) --wl;
  const int wu = wl + 2;
  const double mIdeal =
      (12 * sigma * sigma - n * wl * wl - 4 * n * wl - 3 * n) / (-4 * wl - 4);
  const int m = static_cast<int>(std::round(mIdeal));
  std::array<int, 3> sizes{};
  for (int i = 0; i < n; ++i) sizes[i] = i < m ? wl : wu;
  return sizes;
}

// One box blur of radius r along a line of `count` source pixels, `stride`
// pixels apart, into the contiguous `dst`; the channels are the four bytes of
// a pixel, each averaged on its own and rounded to nearest. Pixels outside
// the line count as transparent.
void boxLine(const uint32_t* src, int stride, uint32_t* dst, int count, int r) {
  if (r <= 0) {
    for (int i = 0; i < count; ++i) dst[i] = src[i * stride];
    return;
  }
  const uint32_t width = 2 * static_cast<uint32_t>(r) + 1;
  // (n + width / 2) / width as a multiplication: with m = ⌈2³² / width⌉,
  // (n · m) >> 32 is the exact quotient for every n below 2³² / width. A
  // channel's rounded sum stays below 256 · width, which is below 2³² / width
  // while width < 4096; wider boxes divide.
  const bool exact = width < 4096;
  const uint64_t m = ((uint64_t(1) << 32) + width - 1) / width;
  auto divide = [&](uint32_t n) -> uint32_t {
    n += width / 2;
    return exact ? static_cast<uint32_t>((n * m) >> 32) : n / width;
  };
  uint32_t s0 = 0, s1 = 0, s2 = 0, s3 = 0;
  auto add = [&](uint32_t p) {
    s0 += p & 0xFF;
    s1 += (p >> 8) & 0xFF;
    s2 += (p >> 16) & 0xFF;
    s3 += p >> 24;
  };
  auto remove = [&](uint32_t p) {
    s0 -= p & 0xFF;
    s1 -= (p >> 8) & 0xFF;
    s2 -= (p >> 16) & 0xFF;
    s3 -= p >> 24;
  };
  for (int i = 0; i <= r && i < count; ++i) add(src[i * stride]);
  for (int i = 0; i < count; ++i) {
    dst[i] = divide(s0) | divide(s1) << 8 | divide(s2) << 16 | divide(s3) << 24;
    if (i + r + 1 < count) add(src[(i + r + 1) * stride]);
    if (i - r >= 0) remove(src[(i - r) * stride]);
  }
}

}  // namespace

void gaussianBlur(QImage& image, double sigma) {
  if (sigma <= 0 || image.isNull()) return;
  if (image.format() != QImage::Format_ARGB32_Premultiplied)
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  const int w = image.width(), h = image.height();
  const int stride = static_cast<int>(image.bytesPerLine() / 4);
  auto* pixels = reinterpret_cast<uint32_t*>(image.bits());
  std::vector<uint32_t> line(static_cast<size_t>(std::max(w, h)));
  for (int box : boxSizes(sigma)) {
    const int r = (box - 1) / 2;
    for (int y = 0; y < h; ++y) {
      uint32_t* row = pixels + static_cast<ptrdiff_t>(y) * stride;
      boxLine(row, 1, line.data(), w, r);
      std::copy(line.begin(), line.begin() + w, row);
    }
    for (int x = 0; x < w; ++x) {
      boxLine(pixels + x, stride, line.data(), h, r);
      for (int y = 0; y < h; ++y) pixels[static_cast<ptrdiff_t>(y) * stride + x] = line[y];
    }
  }
}
