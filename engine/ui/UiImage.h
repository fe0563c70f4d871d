#pragma once

// A picture drawn over its element's rectangle, tinted by the graphic's
// colour. Pictures are named; the override picture, when set, is shown in
// place of the picture without forgetting it (an icon that content fills in
// at run time on a button authored with a placeholder).

#include "engine/content/ComponentType.h"
#include "engine/ui/Graphic.h"

#include <string>

namespace furnish {

class UiImage : public Graphic {
public:
    // Content fields: those of Graphic, "picture", "overridePicture".
    static void Describe(ComponentType<UiImage>& type);

    // The authored picture; empty for a plain coloured rectangle.
    const std::string& Picture() const { return _picture; }
    void SetPicture(std::string picture) { _picture = std::move(picture); }
    // The picture shown instead of Picture while set; empty when none.
    const std::string& OverridePicture() const { return _overridePicture; }
    void SetOverridePicture(std::string picture) { _overridePicture = std::move(picture); }
    // The picture actually shown: the override when set, else the picture, else empty.
    const std::string& ShownPicture() const { return _overridePicture.empty() ? _picture : _overridePicture; }

private:
    std::string _picture;
    std::string _overridePicture;
};

} // namespace furnish
