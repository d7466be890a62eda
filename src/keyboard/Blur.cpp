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
// a pixel, each averaged on its own.
void boxLine(const uint32_t* src, int stride, uint32_t* dst, int count, int r) {
  if (r <= 0) {
    for (int i = 0; i < count; ++i) dst[i] = src[i * stride];
    return;
  }
  const int width = 2 * r + 1;
  std::array<int64_t, 4> sum{};
  auto add = [&](int i, int sign) {
    if (i < 0 || i >= count) return;  // outside: transparent
    const uint32_t p = src[i * stride];
    for (int c = 0; c < 4; ++c) sum[c] += sign * int64_t((p >> (8 * c)) & 0xFF);
  };
  for (int i = -r; i <= r; ++i) add(i, 1);
  for (int i = 0; i < count; ++i) {
    uint32_t out = 0;
    for (int c = 0; c < 4; ++c) {
      const int64_t v = (sum[c] + width / 2) / width;
      out |= uint32_t(v) << (8 * c);
    }
    dst[i] = out;
    add(i + r + 1, 1);
    add(i - r, -1);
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
