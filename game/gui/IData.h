#pragma once

// What may accompany a request to show a screen; handed to the screen unchanged.

namespace furnish {

class IData {
public:
    virtual ~IData() = default;
};

} // namespace furnish
