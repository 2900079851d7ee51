/*
 * Tests how JSON templates become live objects. Component types and their fields are registered by
 * name, ParseText builds a dormant tree from the text and resolves the references in it, and
 * Instantiate copies that tree with references pointing into the copy. The types here cover plain
 * values, enums, references and inheritance, and a counter of Awake calls shows when components
 * really start. Errors are compared word for word, since the file and the field path in them are
 * what leads a user to the mistake.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/template/ComponentRegistry.h"
#include "engine/template/Template.h"
#include "engine/template/TemplateError.h"

using namespace eng;

namespace {

enum class Mode { Normal, Second, PopUp };

// Counts across all panels and is never reset by itself, so a test that reads it sets it to 0
// first.
int g_awakes = 0;

struct Panel : Component {
    int count = 0;
    float speed = 1;
    std::string label;
    Mode mode = Mode::Normal;
    Vec2 offset;
    Color tint;
    std::vector<int> steps;
    void Awake() override { ++g_awakes; }
};

// Covers the reference forms a field can take: an object, a component of a given type, and a list
// of objects.
struct Linker : Component {
    ObjectRef target;
    Ref<Panel> panel;
    std::vector<ObjectRef> list;
};

struct FancyPanel : Panel {
    bool fancy = false;
};

// Called at the start of each test on the one shared registry, so registering the same name again
// has to be allowed.
void RegisterTypes() {
    auto& r = ComponentRegistry::Instance();
    r.Register<Panel>("Panel")
        .Field("count", &Panel::count)
        .Field("speed", &Panel::speed)
        .Field("label", &Panel::label)
        .Field("mode", &Panel::mode)
        .Field("offset", &Panel::offset)
        .Field("tint", &Panel::tint)
        .Field("steps", &Panel::steps);
    r.Register<Linker>("Linker")
        .Field("target", &Linker::target)
        .Field("panel", &Linker::panel)
        .Field("list", &Linker::list);
    // Only the new field is listed. The Panel fields come through Inherits, which is how the tree
    // below can set count or mode on a FancyPanel.
    r.Register<FancyPanel>("FancyPanel").Inherits<Panel>().Field("fancy", &FancyPanel::fancy);
}

// A reference is a path from the template's root: "@" is the root itself, "@Body/Icon" a
// descendant, and "@Body#FancyPanel" a component on that object. The root's references point at
// children that come later in the text, so they can only be resolved after the whole tree is
// built.
const char* kTree = R"({
  "name": "Layer",
  "rect": { "stretch": true },
  "components": [ { "type": "Linker", "target": "@Body/Icon", "panel": "@Body#FancyPanel", "list": ["@", "@Body"] } ],
  "children": [
    { "name": "Body", "active": false,
      "components": [ { "type": "FancyPanel", "count": 3, "speed": 2.5, "label": "hi", "mode": "PopUp",
                        "offset": [1, 2], "tint": "#ff000080", "steps": [1, 2], "fancy": true } ],
      "children": [ { "name": "Icon", "rect": { "sizeDelta": [10, 20] } } ] }
  ]
})";

}  // namespace

template <>
struct eng::EnumNames<Mode> {
    // Names are matched to values by position, so the order must be that of the enum: PopUp is
    // third in both.
    static constexpr std::array<std::string_view, 3> values{"Normal", "Second", "PopUp"};
};

TEST(TemplateTest, ReadsTypedFieldsAndInstantiatesWithRemappedReferences) {
    Engine engine;
    RegisterTypes();
    g_awakes = 0;
    auto t = Template::ParseText(kTree, "Layer.prefab");
    EXPECT_EQ(g_awakes, 0);  // dormant

    GameObject* parent = GameObject::Create("Canvas");
    GameObject* a = Instantiate(*t, parent);
    // A second copy is needed to see that references were remapped; with a single one, a pointer
    // shared between copies would go unnoticed.
    GameObject* b = Instantiate(*t, parent);
    EXPECT_EQ(parent->GetChild(1), b);
    EXPECT_EQ(g_awakes, 0);  // Body is inactive in both copies

    auto* linker = a->GetComponent<Linker>();
    ASSERT_NE(linker, nullptr);
    EXPECT_EQ(linker->target.get(), a->Find("Body/Icon"));
    // The field is declared as a reference to Panel but accepts the derived FancyPanel that the
    // template names.
    EXPECT_EQ(linker->panel.get(), a->Find("Body")->GetComponent<FancyPanel>());
    EXPECT_EQ(linker->list[0].get(), a);
    EXPECT_EQ(b->GetComponent<Linker>()->target.get(), b->Find("Body/Icon"));

    auto* panel = a->Find("Body")->GetComponent<FancyPanel>();
    EXPECT_EQ(panel->count, 3);
    EXPECT_FLOAT_EQ(panel->speed, 2.5f);
    EXPECT_EQ(panel->label, "hi");
    EXPECT_EQ(panel->mode, Mode::PopUp);
    EXPECT_EQ(panel->offset, (Vec2{1, 2}));
    // The last two hex digits are the alpha: 80 is 128, and 128 / 255 is about 0.502.
    EXPECT_NEAR(panel->tint.a, 0.502f, 0.01f);
    EXPECT_EQ(panel->steps, (std::vector<int>{1, 2}));
    EXPECT_TRUE(panel->fancy);
    EXPECT_EQ(a->Find("Body/Icon")->rectTransform().sizeDelta, (Vec2{10, 20}));
    // Stretch sets the anchors to the parent's opposite corners, so the upper one is (1, 1).
    EXPECT_EQ(a->rectTransform().anchorMax, (Vec2{1, 1}));

    a->Find("Body")->SetActive(true);
    // Awake waits for the object to become active and runs in this copy only; the panel in b is
    // still inactive, so the count is 1 and not 2.
    EXPECT_EQ(g_awakes, 1);
}

TEST(TemplateTest, ChangingTheTemplateChangesLaterCopiesOnly) {
    Engine engine;
    RegisterTypes();
    auto t = Template::ParseText(kTree, "Layer.prefab");
    GameObject* first = Instantiate(*t);
    // Edits the template's own tree after the first copy was made. Values are copied at
    // Instantiate, so the first keeps 3 and the second gets 9.
    t->root()->Find("Body")->GetComponent<FancyPanel>()->count = 9;
    GameObject* second = Instantiate(*t);
    EXPECT_EQ(first->Find("Body")->GetComponent<FancyPanel>()->count, 3);
    EXPECT_EQ(second->Find("Body")->GetComponent<FancyPanel>()->count, 9);
}

TEST(TemplateTest, ErrorsNameTheFileAndTheField) {
    Engine engine;
    RegisterTypes();
    // Each text holds a single mistake, and the message must give the path to it, with list
    // indexes counted from 0. A count of 1.5 is refused and not cut to 1, and a reference to a
    // missing object already fails while parsing, before anything is instantiated.
    struct Case {
        const char* json;
        const char* message;
    };
    const Case cases[] = {
        {R"({"components":[{"type":"Nope"}]})",
         "bad.prefab: field 'components[0].type': unknown component type 'Nope'"},
        {R"({"components":[{"type":"Panel","colour":1}]})",
         "bad.prefab: field 'components[0].colour': unknown field of Panel"},
        {R"({"components":[{"type":"Panel","mode":"Sideways"}]})",
         "bad.prefab: field 'components[0].mode': unknown enumeration value 'Sideways'"},
        {R"({"components":[{"type":"Panel","count":1.5}]})",
         "bad.prefab: field 'components[0].count': expected an integer"},
        {R"({"children":[{"components":[{"type":"Linker","target":"@Missing"}]}]})",
         "bad.prefab: field 'children[0].components[0].target': no object at '@Missing'"},
        {R"({"wat":1})", "bad.prefab: field 'wat': unknown field"},
        {R"({"rect":{"pivot":[1]}})", "bad.prefab: field 'rect.pivot': expected [x, y]"},
    };
    for (const Case& c : cases) {
        try {
            Template::ParseText(c.json, "bad.prefab");
            // Does not end the test, so the remaining cases still run when one text is wrongly
            // accepted.
            ADD_FAILURE() << "no error for " << c.json;
        } catch (const TemplateError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
    // Text that is not valid JSON has to arrive as a TemplateError too, so callers need to catch
    // only one type.
    EXPECT_THROW(Template::ParseText("{", "bad.prefab"), TemplateError);
}
