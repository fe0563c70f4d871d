#pragma once

// A component field that names another template (a box's item, a footprint's
// cell). It shares ownership of the loaded template, so the template stays
// usable for as long as some component refers to it, even after the cache
// let it go.

#include <memory>
#include <string>

namespace furnish {

class Template;

class TemplateRef {
public:
    // An empty reference (the field was null or never set).
    TemplateRef() = default;
    // A reference to a loaded template.
    explicit TemplateRef(std::shared_ptr<const Template> target) : _template(std::move(target)) {}

    // The template, or null for an empty reference.
    const Template* Get() const { return _template.get(); }
    // The template; the reference must not be empty.
    const Template* operator->() const { return _template.get(); }
    // True when the reference names a template.
    explicit operator bool() const { return _template != nullptr; }
    // The template's name, empty for an empty reference.
    const std::string& Name() const;
    // The shared template itself.
    const std::shared_ptr<const Template>& Shared() const { return _template; }

    friend bool operator==(const TemplateRef& a, const TemplateRef& b) { return a._template == b._template; }

private:
    std::shared_ptr<const Template> _template;
};

} // namespace furnish
