#pragma once

// Draws an unlit coloured quad, centred on its object's origin and lying in
// the object's local XY plane (turn the object to lay it flat on a floor). Its
// size is given in sprite units, one unit being one unit of the object's
// space, so the quad covers size.x along local X and size.y along local Y. The
// sprite name picks the picture or fill the GL side draws.

#include "engine/graphics/RendererComponent.h"

#include <string>

namespace furnish {

class SpriteRenderer final : public RendererComponent {
public:
    // A white 1 x 1 quad.
    SpriteRenderer() : RendererComponent(RendererKind::Sprite) {}
    // Content fields: the base's, then "color", "size" and "sprite".
    static void Describe(ComponentType<SpriteRenderer>& type);

    // The tint, with its opacity.
    Color GetColor() const { return _color; }
    // Changes the tint.
    void SetColor(Color color) { _color = color; }

    // Width and height in sprite units.
    Vec2 Size() const { return _size; }
    // Sets the size; negative sides are taken as zero.
    void SetSize(Vec2 size);

    // The picture or fill, by name; empty draws a plain quad.
    const std::string& SpriteName() const { return _spriteName; }
    // Changes the picture or fill.
    void SetSpriteName(std::string name) { _spriteName = std::move(name); }

    // The quad's box, flat along local Z.
    AxisBox LocalBounds() const override { return {Vec3(0.0f), Vec3(_size * 0.5f, 0.0f)}; }

private:
    // Settles a negative size written by content.
    void OnInitialise() override;

    Color _color;            // white unless set
    Vec2 _size{1.0f};        // sprite units
    std::string _spriteName; // empty: a plain quad
};

} // namespace furnish
