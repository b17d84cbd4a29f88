#pragma once
// Where pictures go in a texture atlas: square pages filled shelf by shelf
// (rows of pictures, each row as tall as its tallest), every picture with a
// margin round it that the uploader fills with copies of its edge texels, so
// bilinear samples at a picture's border read only its own texels.
#include <optional>
#include <vector>

namespace engine {

class AtlasPacker {
 public:
  /// Pages of pageSize x pageSize texels; `margin` texels kept free round each
  /// picture (inside the page too).
  AtlasPacker(int pageSize, int margin);

  struct Place {
    int page = 0;
    int x = 0, y = 0;  // the picture's top-left texel (its margin lies outside)
  };
  /// Room for a width x height picture, on the first page with room, else on a
  /// new page; nothing for an empty picture or one that cannot fit a page with
  /// its margin.
  std::optional<Place> Add(int width, int height);
  int pages() const { return static_cast<int>(pages_.size()); }
  int pageSize() const { return size_; }
  int margin() const { return margin_; }

 private:
  struct Shelf {
    int y = 0, height = 0, used = 0;  // used: width taken from the left
  };
  struct Page {
    std::vector<Shelf> shelves;
    int top = 0;  // height taken by the shelves so far
  };
  std::optional<Place> AddTo(int page, int w, int h);
  int size_, margin_;
  std::vector<Page> pages_;
};

}  // namespace engine
