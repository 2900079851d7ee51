#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

class LanguagesTable;

// Shows the text of a key on its object's label, and again whenever the language's texts are
// (re)loaded. A template may leave key empty: the label's placeholder text is then the key.
class LocalizationText : public eng::Component {
public:
    std::string key;
    eng::Ref<eng::Text> text;  // the object's own label unless a template names another

    // Makes the component available to templates as "LocalizationText".
    static void RegisterType();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void Refresh();

    // The subscription to the language table's change notification, on the table that took it:
    // a table already gone at teardown must not be created again to unsubscribe.
    eng::Ref<LanguagesTable> _table;
    int handler = 0;
};
