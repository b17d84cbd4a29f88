#pragma once
// Anti-aliased edges for a GPU that draws triangles only: a convex shape is
// drawn shrunk by half a pixel along its smooth edges, with a strip a pixel
// wide round them whose alpha falls from the shape's to none, the coverage
// ramp our rasterizer works out pixel by pixel.
#include <SDL2/SDL.h>

#include <vector>

namespace engine::detail {

/// Appends the triangles for the convex shape of `n` corners (at most 16, in
/// order, either way round; all in the first corner's colour, textured at
/// their uv) with its edges in `smoothEdges` (bit i: corner i to the next)
/// feathered. A shape that is not convex, or too thin to feather, is
/// appended as it is (a fan).
void AppendFeathered(const SDL_Vertex* v, int n, unsigned smoothEdges, std::vector<SDL_Vertex>& vertices,
                     std::vector<int>& indices);

}  // namespace engine::detail
