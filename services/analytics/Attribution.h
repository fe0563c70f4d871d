#pragma once

// The attribution service as the game uses it: named events whose values are
// all texts, and this installation's identifier. The null service sends
// nothing but still answers the identifier it was given.

#include "services/analytics/EventParameters.h"

#include <string>
#include <string_view>

namespace furnish::analytics {

class IAttribution {
public:
    virtual ~IAttribution() = default;
    // An event; null parameters send none (not an empty map). Every value travels as text.
    virtual void SendEvent(std::string_view name, const EventParameters* parameters) = 0;
    // This installation's identifier, made once and kept.
    virtual std::string InstallId() const = 0;
};

class NullAttribution final : public IAttribution {
public:
    explicit NullAttribution(std::string installId = {}) : _installId(std::move(installId)) {}
    void SendEvent(std::string_view, const EventParameters*) override {}
    std::string InstallId() const override { return _installId; }

private:
    std::string _installId;
};

} // namespace furnish::analytics
