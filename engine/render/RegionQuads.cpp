/*
 * Turns a region's pixel rectangles into device-coordinate triangles and draws them in one call.
 * The constructor sets up a vertex array and a buffer of fixed size; each Draw refills the start
 * of that buffer from _corners. The caller chooses the program and other GL state beforehand.
 */
#include "engine/render/RegionQuads.h"

namespace furnish {

RegionQuads::RegionQuads() {
    glGenVertexArrays(1, &_vertexArray);
    glGenBuffers(1, &_cornerBuffer);
    glBindVertexArray(_vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, _cornerBuffer);
    // Sized for the whole array, so the later glBufferSubData always fits.
    glBufferData(GL_ARRAY_BUFFER, sizeof(_corners), nullptr, GL_STREAM_DRAW);
    glEnableVertexAttribArray(0);
    // The vertex array records the buffer bound at this call, so unbinding it afterwards does no
    // harm.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

RegionQuads::~RegionQuads() {
    glDeleteBuffers(1, &_cornerBuffer);
    glDeleteVertexArrays(1, &_vertexArray);
}

void RegionQuads::Draw(const PixelRegion& region, int width, int height) {
    if (region.Empty()) {
        return;
    }
    // Maps 0 to -1 and the full width to 1; x 480 of 1920 becomes -0.5.
    const auto deviceX = [&](int x) {
        return static_cast<float>(x) / static_cast<float>(width) * 2.0f - 1.0f;
    };
    const auto deviceY = [&](int y) {
        return static_cast<float>(y) / static_cast<float>(height) * 2.0f - 1.0f;
    };
    std::size_t corners = 0;
    for (const PixelRect& rect : region.Rects()) {
        const float left = deviceX(rect.x);
        const float right = deviceX(rect.x + rect.width);
        const float bottom = deviceY(rect.y);
        const float top = deviceY(rect.y + rect.height);
        // Both triangles run counter-clockwise.
        for (const float value :
             {left, bottom, right, bottom, right, top, left, bottom, right, top, left, top}) {
            _corners[corners++] = value;
        }
    }
    glBindVertexArray(_vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, _cornerBuffer);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(corners * sizeof(float)), _corners.data());
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    // Two floats make a vertex: two rectangles give 24 floats, 12 vertices.
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(corners / 2));
    glBindVertexArray(0);
}

} // namespace furnish
