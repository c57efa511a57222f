// The window's sizes at a monitor's scale. The form's places, its fonts' pixel sizes and the
// pictures are designed at 96 dots per inch; the window draws them at the DPI of the monitor it is
// on (144 at 150 %, 192 at 200 %) and again at the new one when it moves to another monitor.
#pragma once

#include "forms/Controls.h"

namespace vxf::win32 {

inline constexpr int kDesignDpi = 96;

class DpiScale {
 public:
  // A DPI of 0 or less (one the system could not say) is taken as the design's.
  explicit constexpr DpiScale(int dpi = kDesignDpi) : dpi_(dpi > 0 ? dpi : kDesignDpi) {}

  constexpr int Dpi() const { return dpi_; }
  constexpr double Factor() const { return static_cast<double>(dpi_) / kDesignDpi; }

  // A length or a coordinate in pixels at this DPI, rounded to the nearest pixel (halves away
  // from zero, as the system's MulDiv rounds).
  constexpr int Length(int design) const {
    const long long scaled = static_cast<long long>(design) * dpi_;
    const long long half = kDesignDpi / 2;
    return static_cast<int>(scaled >= 0 ? (scaled + half) / kDesignDpi : -((-scaled + half) / kDesignDpi));
  }

  // A control's place: both of its edges are scaled, so that controls that meet at the design's
  // DPI meet at every DPI, with neither a gap nor an overlap between them.
  constexpr TBounds Bounds(const TBounds& design) const {
    const int left = Length(design.Left), top = Length(design.Top);
    return {left, top, Length(design.Left + design.Width) - left, Length(design.Top + design.Height) - top};
  }

  // A font's character height in pixels: scaled and rounded down, and at least one pixel. Letters
  // grow a little more than their height as fonts grow, so a text that fits its place at the
  // design's DPI would outgrow the scaled place at a height rounded up (13 px at 150 %).
  constexpr int FontHeight(int designPixels) const {
    const int scaled = static_cast<int>(static_cast<long long>(designPixels) * dpi_ / kDesignDpi);
    return scaled > 0 ? scaled : 1;
  }

 private:
  int dpi_;
};

}  // namespace vxf::win32
