/*
 * Flattens one file's JSON into a ContentTree: a list of objects with parents before children, and
 * a list of components that point to their objects by index. The first pass, CompileObject, walks
 * the hierarchy, copies nested templates in, records ids and queues component fields and overrides
 * in _pending. Finish then parses the queue, when the ids and paths of the whole file can be
 * found. The queue points into the caller's JSON document, which must stay alive and unchanged
 * until then. Finish moves the tree out, so a compiler serves one file.
 */
#include "engine/content/TreeCompiler.h"

#include "engine/content/ComponentTypeInfo.h"
#include "engine/content/JsonFile.h"
#include "engine/content/LoadSession.h"
#include "engine/content/Resources.h"
#include "engine/content/Template.h"
#include "engine/content/ValueParser.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <span>

namespace furnish {

namespace {

using Keys = std::span<const std::string_view>;

// The key lists are both the test for known keys and the text of the message that says which keys
// are taken, in this order.
constexpr std::string_view OBJECT_KEYS[] = {"name",     "id",    "active",     "layer",   "position",
                                            "rotation", "scale", "components", "children"};
// An object with a "template" key is checked against this list instead, the only one that allows
// "overrides".
constexpr std::string_view INSTANCE_KEYS[] = {"template",   "name",     "id",       "active",
                                              "layer",      "position", "rotation", "scale",
                                              "components", "children", "overrides"};
// An object override changes settings; it cannot declare an id or add components or children.
constexpr std::string_view OBJECT_OVERRIDE_KEYS[] = {"path",     "name",     "active", "layer",
                                                     "position", "rotation", "scale"};
// Not a full list of what a component entry takes: these are the keys ParseFields skips, and any
// other key has to be a field of the component's type.
constexpr std::string_view COMPONENT_KEYS[] = {"type", "id", "enabled"};
constexpr std::string_view SCENE_KEYS[] = {"objects"};
constexpr std::string_view COMPONENT_OVERRIDE_KEYS[] = {"path", "component", "index"};

// Names make up paths, so they cannot be empty or hold the separator.
bool IsUsableName(const rapidjson::Value& json) {
    // IsString comes first because rapidjson asserts when the length of another type is asked for.
    return json.IsString() && json.GetStringLength() > 0 &&
           StringOf(json).find('/') == std::string_view::npos;
}

bool Contains(Keys keys, std::string_view key) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// Every key must be one of `keys`, and none may appear twice.
Result<void> CheckKeys(const rapidjson::Value& json, Keys keys, std::string_view what,
                       const std::string& site) {
    if (Result<void> unique = CheckDuplicateKeys(json, site); !unique) {
        return unique;
    }
    for (auto member = json.MemberBegin(); member != json.MemberEnd(); ++member) {
        if (!Contains(keys, StringOf(member->name))) {
            return Failure{fmt::format("{}: unknown key '{}' ({} takes {})", site,
                                       Shortened(StringOf(member->name)), what, fmt::join(keys, ", "))};
        }
    }
    return {};
}

// The value must be an object. Null means the key is absent; a key that holds JSON null gives a
// pointer to a null value, so callers can tell the two apart.
const rapidjson::Value* Member(const rapidjson::Value& json, const char* key) {
    const auto found = json.FindMember(key);
    return found == json.MemberEnd() ? nullptr : &found->value;
}

// Offsets the links of a value copied from a nested template into this file's tree.
void OffsetLinks(ContentValue& value, std::int32_t objectBase, std::int32_t componentBase) {
    // Links are indices into the tree they were compiled in, so they shift by what stood before
    // the copy: with objectBase 5, object 2 becomes 7. A negative index stays as it is. Lists are
    // walked because their elements may be links too.
    if (auto* object = std::get_if<ObjectLink>(&value.data); object && object->index >= 0) {
        object->index += objectBase;
    } else if (auto* component = std::get_if<ComponentLink>(&value.data);
               component && component->index >= 0) {
        component->index += componentBase;
    } else if (auto* list = std::get_if<ContentValue::List>(&value.data)) {
        for (ContentValue& element : *list) {
            OffsetLinks(element, objectBase, componentBase);
        }
    }
}

// Reads an object setting that is present, through the same checks as a field of its kind.
template <typename T>
Result<void> ReadSetting(const ValueParser& parser, const rapidjson::Value& json, const char* key,
                         ValueKind kind, const std::string& site, T& out) {
    // An absent key leaves the old value in place, so an instance or an override changes only the
    // settings it names.
    const rapidjson::Value* value = Member(json, key);
    if (!value) {
        return {};
    }
    Result<ContentValue> parsed = parser.Parse(FieldKind::Of(kind), *value, fmt::format("{}: {}", site, key));
    if (!parsed) {
        return Failure{parsed.Error()};
    }
    // T has to be the type the parser stores for this kind; std::get throws on a mismatch.
    out = std::get<T>(parsed.Value().data);
    return {};
}

} // namespace

// The file path is used for messages alone; the JSON comes in through CompileTemplate or
// CompileScene.
TreeCompiler::TreeCompiler(LoadSession& session, std::string file)
    : _session(session), _file(std::move(file)) {}

// The path is read from the tree as it stands, so a site made before a rename shows the old name
// and one made after it the new.
std::string TreeCompiler::Site(std::uint32_t object) const {
    return fmt::format("{}: {}", _file, _tree.PathOf(object));
}

Result<ContentTree> TreeCompiler::CompileTemplate(const rapidjson::Value& root) {
    if (!root.IsObject()) {
        return Failure{
            fmt::format("{}: a template file holds one object, not {}", _file, DescribeJson(root))};
    }
    // A parent of -1 marks a root. The last argument names the place in messages for as long as
    // the object has no usable name.
    if (Result<void> compiled = CompileObject(root, -1, "(root object)"); !compiled) {
        return Failure{compiled.Error()};
    }
    return Finish();
}

Result<ContentTree> TreeCompiler::CompileScene(const rapidjson::Value& root) {
    const std::string site = _file;
    if (!root.IsObject()) {
        return Failure{
            fmt::format("{}: a scene file holds {{\"objects\": [...]}}, not {}", site, DescribeJson(root))};
    }
    if (Result<void> keys = CheckKeys(root, SCENE_KEYS, "a scene file", site); !keys) {
        return Failure{keys.Error()};
    }
    const rapidjson::Value* objects = Member(root, "objects");
    if (!objects || !objects->IsArray()) {
        return Failure{fmt::format("{}: a scene file needs \"objects\", a list of objects", site)};
    }
    // The list order becomes the order of the roots in the tree. An empty list is accepted and
    // gives a tree without objects.
    for (rapidjson::SizeType index = 0; index < objects->Size(); ++index) {
        Result<void> compiled = CompileObject((*objects)[index], -1, fmt::format("objects[{}]", index));
        if (!compiled) {
            return Failure{compiled.Error()};
        }
    }
    return Finish();
}

Result<ContentTree> TreeCompiler::Finish() {
    // The queue order matters: an override is queued after the component it changes, so it is
    // parsed later and wins. Parsing a field may load another template, but that one compiles in
    // its own TreeCompiler, so _pending does not grow under this loop.
    for (const PendingFields& pending : _pending) {
        if (Result<void> parsed = ParseFields(pending); !parsed) {
            return Failure{parsed.Error()};
        }
    }
    return std::move(_tree);
}

Result<void> TreeCompiler::CompileObject(const rapidjson::Value& json, std::int32_t parent,
                                         const std::string& where) {
    if (!json.IsObject()) {
        return Failure{fmt::format("{}: {}: expected an object, got {}", _file, where, DescribeJson(json))};
    }
    // Until the object exists, messages name it by its path if it has a name, else by its place.
    const rapidjson::Value* givenName = Member(json, "name");
    const std::string parentPath = parent < 0 ? "" : _tree.PathOf(static_cast<std::uint32_t>(parent)) + "/";
    const std::string whereSite = givenName && IsUsableName(*givenName)
                                      ? fmt::format("{}: {}{}", _file, parentPath, StringOf(*givenName))
                                      : fmt::format("{}: {}", _file, where);
    const rapidjson::Value* templateName = Member(json, "template");
    // Taken before anything is appended, so it is the index of the new object in both branches.
    // For an instance it is the template's root, which AppendNested copies first.
    const auto index = static_cast<std::uint32_t>(_tree.objects.size());
    if (templateName) {
        if (Result<void> keys = CheckKeys(json, INSTANCE_KEYS, "a template instance", whereSite); !keys) {
            return keys;
        }
        if (!templateName->IsString()) {
            return Failure{fmt::format("{}: \"template\" must be a template name, not {}", whereSite,
                                       DescribeJson(*templateName))};
        }
        // The site goes along because the session puts it into its message, which is then complete
        // and passed on unchanged. The tree is copied below, so this compiler does not need the
        // template afterwards.
        Result<std::shared_ptr<const Template>> nested =
            _session.LoadTemplate(StringOf(*templateName), whereSite);
        if (!nested) {
            return Failure{nested.Error()};
        }
        if (Result<void> appended = AppendNested(nested.Value()->Tree(), parent, whereSite); !appended) {
            return appended;
        }
    } else {
        if (Result<void> keys = CheckKeys(json, OBJECT_KEYS, "an object", whereSite); !keys) {
            return keys;
        }
        const rapidjson::Value* name = Member(json, "name");
        if (!name || !IsUsableName(*name)) {
            return Failure{
                fmt::format("{}: an object needs a \"name\" (a non-empty string without '/')", whereSite)};
        }
        ObjectDescription object;
        object.name = std::string(StringOf(*name));
        object.parent = parent;
        // _tree.objects, _componentsOf and _depthOf are all indexed by object, so each new object
        // must add one entry to all three; TrackDepth adds the third. Pushing the object before
        // its children keeps a parent's index below theirs.
        _tree.objects.push_back(std::move(object));
        _componentsOf.emplace_back();
        if (Result<void> depth = TrackDepth(index, whereSite); !depth) {
            return depth;
        }
    }
    // For an instance this lays the settings written here over those copied from the template's
    // root. For a plain object it sets the same name again and then reads the rest.
    if (Result<void> placed = ReadPlacement(json, index); !placed) {
        return placed;
    }
    // Ids are recorded from this file alone. AppendNested does not bring in those of a nested
    // template, so two instances of one template do not clash, and a reference cannot reach into
    // an instance by the template's own ids.
    if (Result<void> declared = DeclareId(json, Target{false, index}, Site(index)); !declared) {
        return declared;
    }
    // Components added to an instance come after those copied from the template, and an override's
    // "index" counts in that order.
    if (const rapidjson::Value* components = Member(json, "components")) {
        if (Result<void> compiled = CompileComponents(*components, index); !compiled) {
            return compiled;
        }
    }
    if (const rapidjson::Value* children = Member(json, "children")) {
        if (Result<void> compiled = CompileChildren(*children, index); !compiled) {
            return compiled;
        }
    }
    // Everything appended since index is this object or lies below it, so the difference is the
    // size of the subtree with the object itself: index 4 and 9 objects in all give 5. It has to
    // wait for the children. For an instance it replaces the copied root's size, which did not
    // count children added here.
    _tree.objects[index].subtreeSize = static_cast<std::uint32_t>(_tree.objects.size() - index);
    // Overrides come last so that they find the whole instance, with the components and children
    // added above.
    if (const rapidjson::Value* overrides = Member(json, "overrides")) {
        return CompileOverrides(*overrides, index);
    }
    return {};
}

Result<void> TreeCompiler::ReadPlacement(const rapidjson::Value& json, std::uint32_t object) {
    // The reference stays valid because no object is added while the settings are read.
    ObjectDescription& description = _tree.objects[object];
    // The name is read first, so messages about the other settings already show the new one.
    if (const rapidjson::Value* name = Member(json, "name")) {
        if (!IsUsableName(*name)) {
            return Failure{fmt::format("{}: \"name\" must be a non-empty string without '/', not {}",
                                       Site(object), DescribeJson(*name))};
        }
        description.name = std::string(StringOf(*name));
    }
    const std::string site = Site(object);
    const ValueParser parser(_session.Content().Components(), _session.Content().Assets(), *this);
    if (Result<void> read = ReadSetting(parser, json, "active", ValueKind::Bool, site, description.active);
        !read) {
        return read;
    }
    if (const rapidjson::Value* layer = Member(json, "layer")) {
        // The lookup is called for strings alone. A value of another kind and a name the lookup
        // does not know both end up as -1 and share one message.
        const int found = layer->IsString() ? _session.Content().Layers()(StringOf(*layer)) : -1;
        if (!layer->IsString() || found < 0) {
            return Failure{
                fmt::format("{}: layer: expected a layer name, got {}", site, DescribeJson(*layer))};
        }
        description.layer = found;
    }
    if (Result<void> read =
            ReadSetting(parser, json, "position", ValueKind::Vector3, site, description.position);
        !read) {
        return read;
    }
    if (Result<void> read =
            ReadSetting(parser, json, "rotation", ValueKind::EulerRotation, site, description.rotation);
        !read) {
        return read;
    }
    // A single number scales uniformly.
    if (const rapidjson::Value* scale = Member(json, "scale"); scale && scale->IsNumber()) {
        // A scale of 2 becomes (2, 2, 2). A missing scale goes on to ReadSetting, which leaves the
        // old one.
        description.scale = Vec3(static_cast<float>(scale->GetDouble()));
        return {};
    }
    return ReadSetting(parser, json, "scale", ValueKind::Vector3, site, description.scale);
}

Result<void> TreeCompiler::DeclareId(const rapidjson::Value& json, Target target, const std::string& site) {
    const rapidjson::Value* id = Member(json, "id");
    if (!id) {
        return {};
    }
    // The '#' belongs to the reference, not to the id: the id "door" is referred to as "#door".
    if (!id->IsString() || id->GetStringLength() == 0 || id->GetString()[0] == '#') {
        return Failure{fmt::format("{}: \"id\" must be a non-empty string without a leading '#', not {}",
                                   site, DescribeJson(*id))};
    }
    // Objects and components share one map, so an id can be used once in the file whichever it
    // names. emplace keeps the first owner, which the message then points to.
    const auto [existing, added] = _ids.emplace(std::string(StringOf(*id)), target);
    if (!added) {
        // A component has no path of its own, so the path of its object is shown.
        const std::uint32_t owner = existing->second.isComponent
                                        ? _tree.components[existing->second.index].object
                                        : existing->second.index;
        return Failure{fmt::format("{}: the id '{}' is already used at {}", site, Shortened(StringOf(*id)),
                                   _tree.PathOf(owner))};
    }
    return {};
}

Result<void> TreeCompiler::CompileComponents(const rapidjson::Value& json, std::uint32_t object) {
    const std::string site = Site(object);
    if (!json.IsArray()) {
        return Failure{fmt::format("{}: \"components\" must be a list, not {}", site, DescribeJson(json))};
    }
    const ComponentRegistry& registry = _session.Content().Components();
    for (rapidjson::SizeType index = 0; index < json.Size(); ++index) {
        const rapidjson::Value& entry = json[index];
        const rapidjson::Value* typeName = entry.IsObject() ? Member(entry, "type") : nullptr;
        if (!typeName || !typeName->IsString()) {
            return Failure{fmt::format("{}: components[{}]: expected {{\"type\": \"TypeName\", ...}}, got {}",
                                       site, index, DescribeJson(entry))};
        }
        const ComponentTypeInfo* type = registry.Find(StringOf(*typeName));
        if (!type) {
            return Failure{
                fmt::format("{}: unknown component type '{}'", site, Shortened(StringOf(*typeName)))};
        }
        const std::string componentSite = fmt::format("{}: component {}", site, type->Name());
        // Unknown keys are not refused here, since they may be fields; ParseFields decides that
        // against the type.
        if (Result<void> unique = CheckDuplicateKeys(entry, componentSite); !unique) {
            return unique;
        }
        // The component is added before the rest of its entry is read because its index is what
        // the id and the queued fields refer to.
        const std::uint32_t component = AddComponent(*type, object);
        if (const rapidjson::Value* enabled = Member(entry, "enabled")) {
            if (!enabled->IsBool()) {
                return Failure{fmt::format("{}: enabled: expected a boolean, got {}", componentSite,
                                           DescribeJson(*enabled))};
            }
            _tree.components[component].enabled = enabled->GetBool();
        }
        if (Result<void> declared = DeclareId(entry, Target{true, component}, componentSite); !declared) {
            return declared;
        }
        // Fields wait for the second pass because a reference may name something further down the
        // file. A door early in the list can then refer to "#lamp" declared after it.
        _pending.push_back({component, &entry, false});
    }
    return {};
}

// The object is passed on as an index, not a reference, because compiling a child appends to
// _tree.objects and may move its elements.
Result<void> TreeCompiler::CompileChildren(const rapidjson::Value& json, std::uint32_t object) {
    if (!json.IsArray()) {
        return Failure{
            fmt::format("{}: \"children\" must be a list, not {}", Site(object), DescribeJson(json))};
    }
    for (rapidjson::SizeType index = 0; index < json.Size(); ++index) {
        // Gives a place such as "Room/children[2]", counted from 0.
        const std::string where = fmt::format("{}/children[{}]", _tree.PathOf(object), index);
        // (used only for a child without a usable name)
        if (Result<void> compiled = CompileObject(json[index], static_cast<std::int32_t>(object), where);
            !compiled) {
            return compiled;
        }
    }
    return {};
}

// An entry with a "component" key changes fields of one component; an entry without it changes the
// object's own settings. Object settings are written at once, while for components only the target
// is settled here and the fields wait in _pending.
Result<void> TreeCompiler::CompileOverrides(const rapidjson::Value& json, std::uint32_t instance) {
    const std::string instanceSite = Site(instance);
    if (!json.IsArray()) {
        return Failure{
            fmt::format("{}: \"overrides\" must be a list, not {}", instanceSite, DescribeJson(json))};
    }
    const ComponentRegistry& registry = _session.Content().Components();
    for (rapidjson::SizeType index = 0; index < json.Size(); ++index) {
        const rapidjson::Value& entry = json[index];
        const std::string entrySite = fmt::format("{}: overrides[{}]", instanceSite, index);
        if (!entry.IsObject()) {
            return Failure{fmt::format("{}: expected an object, got {}", entrySite, DescribeJson(entry))};
        }
        // A missing "path" is treated like an empty one: both look up the empty path from the
        // instance.
        std::string_view path;
        if (const rapidjson::Value* pathValue = Member(entry, "path")) {
            if (!pathValue->IsString()) {
                return Failure{fmt::format("{}: \"path\" must be a string, not {}", entrySite,
                                           DescribeJson(*pathValue))};
            }
            path = StringOf(*pathValue);
        }
        const std::int32_t target = _tree.FindDescendant(instance, path);
        if (target < 0) {
            return Failure{fmt::format("{}: no object at '{}' in the instance", entrySite, Shortened(path))};
        }
        const auto object = static_cast<std::uint32_t>(target);
        const rapidjson::Value* componentName = Member(entry, "component");
        if (!componentName) {
            if (Result<void> keys = CheckKeys(entry, OBJECT_OVERRIDE_KEYS, "an object override", entrySite);
                !keys) {
                return keys;
            }
            // This takes effect before the next entry is read, so after a rename later entries
            // have to use the new name in their paths.
            if (Result<void> placed = ReadPlacement(entry, object); !placed) {
                return placed;
            }
            continue;
        }
        if (Result<void> unique = CheckDuplicateKeys(entry, entrySite); !unique) {
            return unique;
        }
        const ComponentTypeInfo* type =
            componentName->IsString() ? registry.Find(StringOf(*componentName)) : nullptr;
        if (!type) {
            return Failure{
                fmt::format("{}: unknown component type {}", entrySite, DescribeJson(*componentName))};
        }
        // Without an "index" the first component of the type is meant.
        std::int64_t wanted = 0;
        if (const rapidjson::Value* which = Member(entry, "index")) {
            // A value such as 1.0 is refused too, because rapidjson stores it as a double, and so
            // is a number too large for int.
            if (!which->IsInt() || which->GetInt() < 0) {
                return Failure{fmt::format("{}: \"index\" must be a whole number from 0, not {}", entrySite,
                                           DescribeJson(*which))};
            }
            wanted = which->GetInt();
        }
        std::int32_t found = -1;
        for (std::uint32_t component : _componentsOf[object]) {
            // The countdown moves only on components of the wanted type, because && stops before
            // it on others. With Light, Door, Light and index 1, the first Light lowers it to 0,
            // Door is passed over and the second Light is taken. The type must be the very same
            // one, unlike in FirstComponentOf, which asks IsA.
            if (_tree.components[component].type == type && wanted-- == 0) {
                found = static_cast<std::int32_t>(component);
                break;
            }
        }
        if (found < 0) {
            return Failure{fmt::format("{}: {} has no {} component{}", entrySite, _tree.PathOf(object),
                                       type->Name(), Member(entry, "index") ? " at that index" : "")};
        }
        // The flag makes ParseFields skip the override's own keys instead of those of a component
        // entry.
        _pending.push_back({static_cast<std::uint32_t>(found), &entry, true});
    }
    return {};
}

Result<void> TreeCompiler::ParseFields(const PendingFields& pending) {
    // The second pass adds no components, so this reference holds while fields are parsed and
    // references resolved.
    ComponentDescription& component = _tree.components[pending.component];
    const ComponentTypeInfo& type = *component.type;
    // Renames by instances and overrides are done by now, so the site shows the final path.
    const std::string site = fmt::format("{}: component {}", Site(component.object), type.Name());
    const ValueParser parser(_session.Content().Components(), _session.Content().Assets(), *this);
    const Keys reserved = pending.isOverride ? Keys(COMPONENT_OVERRIDE_KEYS) : Keys(COMPONENT_KEYS);
    const rapidjson::Value& json = *pending.json;
    for (auto member = json.MemberBegin(); member != json.MemberEnd(); ++member) {
        const std::string_view key = StringOf(member->name);
        if (Contains(reserved, key)) {
            continue;
        }
        const FieldInfo* field = type.FindField(key);
        if (!field) {
            return Failure{fmt::format("{}: unknown field '{}' ({} has {})", site, Shortened(key),
                                       type.Name(), type.FieldNameList())};
        }
        // The parser gets this compiler as its scope, so references in the value come back to
        // ResolveObject, ResolveComponent and ResolveTemplate.
        Result<ContentValue> value =
            parser.Parse(field->Kind(), member->value, fmt::format("{}: field '{}'", site, key));
        if (!value) {
            return Failure{value.Error()};
        }
        // An override replaces the value the template gave.
        auto existing =
            std::find_if(component.fields.begin(), component.fields.end(),
                         [&](const FieldAssignment& assignment) { return assignment.field == field; });
        // Fields are matched by their FieldInfo pointer, which keeps one assignment for each
        // field. A replaced value stays at its old position in the list, and new fields go to the
        // end.
        if (existing != component.fields.end()) {
            existing->value = std::move(value).Value();
        } else {
            component.fields.push_back({field, std::move(value).Value()});
        }
    }
    return {};
}

// Roots count as 1 and other objects as one more than their parent, whose entry exists because
// parents are added first. The depth is stored before the check so that _depthOf stays in step
// with the objects.
Result<void> TreeCompiler::TrackDepth(std::uint32_t object, const std::string& site) {
    const std::int32_t parent = _tree.objects[object].parent;
    const std::uint32_t depth = parent < 0 ? 1 : _depthOf[static_cast<std::size_t>(parent)] + 1;
    _depthOf.push_back(depth);
    if (depth > OBJECT_DEPTH_LIMIT) {
        return Failure{fmt::format("{}: objects nest deeper than {} levels", site, OBJECT_DEPTH_LIMIT)};
    }
    return {};
}

Result<void> TreeCompiler::AppendNested(const ContentTree& nested, std::int32_t parent,
                                        const std::string& site) {
    // Both bases are taken before copying starts; they are what every index inside the nested tree
    // has to be shifted by.
    const auto objectBase = static_cast<std::int32_t>(_tree.objects.size());
    const auto componentBase = static_cast<std::int32_t>(_tree.components.size());
    for (const ObjectDescription& object : nested.objects) {
        _tree.objects.push_back(object);
        ObjectDescription& copy = _tree.objects.back();
        // With 5 objects already in the tree, the nested root, whose parent is -1, gets the given
        // parent, and an object whose parent was 0 gets 5.
        copy.parent = copy.parent < 0 ? parent : copy.parent + objectBase;
        _componentsOf.emplace_back();
        // Depth is counted again for the new position: a template four levels deep whose root
        // lands on level 3 reaches level 6, so nesting templates does not get round the limit.
        if (Result<void> depth = TrackDepth(static_cast<std::uint32_t>(_tree.objects.size() - 1), site);
            !depth) {
            return depth;
        }
    }
    for (const ComponentDescription& component : nested.components) {
        _tree.components.push_back(component);
        ComponentDescription& copy = _tree.components.back();
        copy.object += static_cast<std::uint32_t>(objectBase);
        // These values were parsed when the template itself was compiled, so they are copied with
        // shifted links and not queued in _pending.
        for (FieldAssignment& assignment : copy.fields) {
            OffsetLinks(assignment.value, objectBase, componentBase);
        }
        _componentsOf[copy.object].push_back(static_cast<std::uint32_t>(_tree.components.size() - 1));
    }
    return {};
}

// Adds to both the component list and the object's own index list, which must agree. The tree
// keeps a pointer to the type, so the registry's entry has to stay in place for as long as the
// tree is used.
std::uint32_t TreeCompiler::AddComponent(const ComponentTypeInfo& type, std::uint32_t object) {
    ComponentDescription component;
    component.type = &type;
    component.object = object;
    _tree.components.push_back(std::move(component));
    const auto index = static_cast<std::uint32_t>(_tree.components.size() - 1);
    _componentsOf[object].push_back(index);
    return index;
}

// Goes by the order in which the components were added, so for an instance the template's own are
// tried before those the instance adds. The answer is -1 when none fits.
std::int32_t TreeCompiler::FirstComponentOf(std::uint32_t object, std::type_index type) const {
    for (std::uint32_t component : _componentsOf[object]) {
        if (_tree.components[component].type->IsA(type)) {
            return static_cast<std::int32_t>(component);
        }
    }
    return -1;
}

// The reference must not be empty, since its first character tells an id from a path. The number
// returned may be an object's or a component's index, so callers go by target.isComponent.
Result<std::int32_t> TreeCompiler::ResolveTarget(std::string_view reference, Target& target) const {
    if (reference.front() == '#') {
        const auto found = _ids.find(std::string(reference.substr(1)));
        if (found == _ids.end()) {
            return Failure{
                fmt::format("no object or component has the id '{}'", Shortened(reference.substr(1)))};
        }
        target = found->second;
        return static_cast<std::int32_t>(target.index);
    }
    // A path can reach objects copied from nested templates, which an id cannot.
    const std::int32_t object = _tree.FindObject(reference);
    if (object < 0) {
        return Failure{fmt::format("no object at the path '{}'", Shortened(reference))};
    }
    target = Target{false, static_cast<std::uint32_t>(object)};
    return object;
}

Result<std::int32_t> TreeCompiler::ResolveObject(std::string_view reference) const {
    Target target;
    // The index in found is ignored on success because it does not say which list it belongs to;
    // target does.
    if (Result<std::int32_t> found = ResolveTarget(reference, target); !found) {
        return found;
    }
    // A component's id stands for the object it sits on.
    return static_cast<std::int32_t>(target.isComponent ? _tree.components[target.index].object
                                                        : target.index);
}

Result<std::int32_t> TreeCompiler::ResolveComponent(std::string_view reference, std::type_index type) const {
    Target target;
    if (Result<std::int32_t> found = ResolveTarget(reference, target); !found) {
        return found;
    }
    const ComponentRegistry& registry = _session.Content().Components();
    // An id that names a component means that very component: if its type does not fit, the others
    // on the same object are not tried.
    if (target.isComponent) {
        const ComponentTypeInfo& found = *_tree.components[target.index].type;
        if (!found.IsA(type)) {
            return Failure{fmt::format("'{}' is a {} component, not a {}", reference, found.Name(),
                                       registry.NameOf(type))};
        }
        return static_cast<std::int32_t>(target.index);
    }
    // An id of an object, or a path, means the first component on it that fits.
    const std::int32_t component = FirstComponentOf(target.index, type);
    if (component < 0) {
        return Failure{fmt::format("{} ('{}') has no {} component", _tree.PathOf(target.index), reference,
                                   registry.NameOf(type))};
    }
    return component;
}

// While a template's fields are parsed its name is still on the session's chain, so a template
// with a field that names itself, directly or through others, fails as a cycle.
Result<TemplateRef> TreeCompiler::ResolveTemplate(std::string_view name, const std::string& site) {
    Result<std::shared_ptr<const Template>> loaded = _session.LoadTemplate(name, site);
    if (!loaded) {
        return Failure{loaded.Error()};
    }
    return TemplateRef(std::move(loaded).Value());
}

} // namespace furnish
