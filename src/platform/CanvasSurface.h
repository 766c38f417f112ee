#pragma once
// The persistent picture of a canvas: an image of a fixed pixel size that
// keeps everything drawn into it, with a user scale (see CanvasDrawing.h for
// the scale, the colours and every drawing primitive). It needs no window,
// so it serves as the off-screen buffer of the move preview and for the
// preview bitmap too; the Canvas control (Canvas.h) shows one on screen.
//
// A new surface is white, with a pixel scale (0, 0) to (width, height),
// until SetScale is called; while no scale has been set the scale follows
// Resize.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/CanvasDrawing.h"

namespace platform {

// Raster operations of PaintPicture.
enum : int {
  kPaintCopy = 0,  // target := source
  kPaintXor = 1,   // target := target xor source; painting twice restores it
};

class CanvasSurface : public CanvasDrawing {
 public:
  explicit CanvasSurface(int widthPixels = 1, int heightPixels = 1);
  ~CanvasSurface() override;

  // New pixel size. The picture keeps its top-left part; new area is
  // filled with BackColor. The user scale stays as set (it stretches).
  void Resize(int widthPixels, int heightPixels);
  // New pixel size, every pixel left as the memory holds it (the old ones
  // go): for a picture whose pixels are each cleared or drawn before they
  // are read, which then takes memory only where it is written.
  void ResizeUncleared(int widthPixels, int heightPixels);
  // The pixels of the rectangle of `width` by `height` pixels whose
  // top-left pixel is (x, y) (the part within the picture) set to
  // BackColor, as Cls sets every pixel; nothing else changes.
  void ClearPixels(int x, int y, int width, int height);

  // Paints the source rectangle (corner srcX, srcY with extents srcWidth,
  // srcHeight in the source's user scale; extents may be negative) into the
  // target rectangle (in this surface's user scale), stretched when the
  // pixel sizes differ. The rectangles are normalised, so a Y-up scale may
  // give the bottom-left corner with a positive height.
  void PaintPicture(const CanvasSurface& source, double destX, double destY, double destWidth,
                    double destHeight, double srcX, double srcY, double srcWidth,
                    double srcHeight, int op = kPaintCopy);
  // The whole source, at its pixel size, with its top-left pixel at the
  // user point (destX, destY) of this surface.
  void PaintPicture(const CanvasSurface& source, double destX, double destY, int op = kPaintCopy);

  // Saves the picture: PNG when the name ends in ".png", else a Windows
  // bitmap (BMP). The path may be written the Windows way. False on failure.
  bool SavePicture(const std::string& path) const;
  // The same for a picture a user keeps (a shape library's picture): the
  // picture's bytes replace the file by the durable write (ReplaceFile), so
  // that it holds the old picture or the new one, whole, at every moment,
  // and no other writer's file is taken on the way.
  bool KeepPicture(const std::string& path) const;
  // Shows a bitmap file (BMP, PNG, ...): the picture is cleared to
  // BackColor and the file's image painted at its top-left corner, unscaled.
  // False (picture unchanged) when the file cannot be read.
  bool LoadPicture(const std::string& path);

  // The colour at a user point, -1 outside the picture.
  long Point(double x, double y) const;
  // The colour of a pixel, -1 outside.
  long PixelColour(int px, int py) const;
  // Every pixel as 0xRRGGBB, row by row from the top: for comparing pictures.
  std::vector<std::uint32_t> Pixels() const;

  // Grows with every change of the picture (a primitive, a clear, a resize,
  // a picture painted or loaded, its pixels written directly): while it
  // stands, the pixels are those it stood at. Reading the picture leaves
  // it.
  unsigned long Paints() const;
  // The pixels of the rectangle of `width` by `height` pixels whose
  // top-left pixel is (x, y) copied from the same place of `source` (the
  // part within both pictures).
  void CopyPixels(const CanvasSurface& source, int x, int y, int width, int height);
  // The pixels of each rectangle (x, y, width, height) copied as the one
  // above, their change told once for them all (ChangedRects).
  void CopyPixels(const CanvasSurface& source, const std::vector<std::array<int, 4>>& rects);

  // Called after every change of the picture with the rectangle of pixels
  // it may have changed, (x, y) its top-left pixel: the whole picture where
  // the change tells no smaller one (the Canvas control repaints it).
  std::function<void(int x, int y, int width, int height)> Changed;
  // Called in place of Changed for each, where set, after a change of the
  // pixels of many rectangles (x, y, width, height) at once.
  std::function<void(const std::vector<std::array<int, 4>>& rects)> ChangedRects;
};

}  // namespace platform
