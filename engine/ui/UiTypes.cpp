/*
 * Ties the names used in templates to the UI component classes and their members. Each Register
 * call names a type, and the Field calls chained to it pair a template key with a member pointer.
 * RegisterUiTypes has to run before a template that names these types is read. A member without a
 * Field call here, such as a listener list, is left to code.
 */
#include "engine/ui/UiTypes.h"

#include "engine/template/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/SafeArea.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"

namespace eng {

void RegisterUiTypes() {
    auto& r = ComponentRegistry::Instance();
    r.Register<Canvas>("Canvas").Field("sortingOrder", &Canvas::sortingOrder);
    r.Register<CanvasScaler>("CanvasScaler")
        .Field("referenceResolution", &CanvasScaler::referenceResolution)
        .Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);
    // Registered without fields of its own: a template can add the component but is given no
    // settings for it here.
    r.Register<SafeArea>("SafeArea");
    r.Register<Graphic>("Graphic").Field("color", &Graphic::color).Field("raycastTarget", &Graphic::raycastTarget);
    // color and raycastTarget are not repeated here but come through Inherits<Graphic>, as they do
    // for Text.
    r.Register<ui::Image>("Image")
        .Inherits<Graphic>()
        .Field("sprite", &ui::Image::spriteRef)
        .Field("imageType", &ui::Image::type)  // "type" names the component itself
        .Field("fillMethod", &ui::Image::fillMethod)
        .Field("fillOrigin", &ui::Image::fillOrigin)
        .Field("fillClockwise", &ui::Image::fillClockwise)
        .Field("fillAmount", &ui::Image::fillAmount)
        .Field("preserveAspect", &ui::Image::preserveAspect);
    r.Register<Text>("Text")
        .Inherits<Graphic>()
        .Field("text", &Text::text)
        .Field("font", &Text::font)
        .Field("fontSize", &Text::fontSize)
        .Field("alignment", &Text::alignment)
        .Field("richText", &Text::richText)
        .Field("horizontalOverflow", &Text::horizontalOverflow);
    r.Register<CanvasGroup>("CanvasGroup")
        .Field("alpha", &CanvasGroup::alpha)
        .Field("interactable", &CanvasGroup::interactable)
        .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
    r.Register<RectMask2D>("RectMask2D");
    r.Register<Button>("Button").Field("interactable", &Button::interactable);
    r.Register<ToggleGroup>("ToggleGroup").Field("allowSwitchOff", &ToggleGroup::allowSwitchOff);
    // The key "isOn" fills isOnField, the initial state, and not the private _isOn that isOn()
    // returns; at run time the state is changed through SetIsOn.
    r.Register<Toggle>("Toggle")
        .Field("interactable", &Toggle::interactable)
        .Field("group", &Toggle::group)
        .Field("isOn", &Toggle::isOnField);
    // The three layout groups each list padding and childAlignment, as none of them is registered
    // with Inherits. A new setting common to them needs a Field call in each.
    r.Register<HorizontalLayoutGroup>("HorizontalLayoutGroup")
        .Field("padding", &HorizontalLayoutGroup::padding)
        .Field("childAlignment", &HorizontalLayoutGroup::childAlignment)
        .Field("spacing", &HorizontalLayoutGroup::spacing);
    r.Register<VerticalLayoutGroup>("VerticalLayoutGroup")
        .Field("padding", &VerticalLayoutGroup::padding)
        .Field("childAlignment", &VerticalLayoutGroup::childAlignment)
        .Field("spacing", &VerticalLayoutGroup::spacing);
    r.Register<GridLayoutGroup>("GridLayoutGroup")
        .Field("padding", &GridLayoutGroup::padding)
        .Field("childAlignment", &GridLayoutGroup::childAlignment)
        .Field("cellSize", &GridLayoutGroup::cellSize)
        .Field("spacing", &GridLayoutGroup::spacing)
        .Field("constraintCount", &GridLayoutGroup::constraintCount);
    r.Register<ContentSizeFitter>("ContentSizeFitter")
        .Field("horizontalFit", &ContentSizeFitter::horizontalFit)
        .Field("verticalFit", &ContentSizeFitter::verticalFit);
    // The value is private and has no key, so a bar starts at 0 until code or its scroll view sets
    // it.
    r.Register<Scrollbar>("Scrollbar")
        .Field("handleRect", &Scrollbar::handleRect)
        .Field("direction", &Scrollbar::direction)
        .Field("size", &Scrollbar::size);
    // As with the scrollbar, the level itself has no key: Awake places the fill and handle for the
    // current value, 0 unless code has set another.
    r.Register<Slider>("Slider")
        .Field("fillRect", &Slider::fillRect)
        .Field("handleRect", &Slider::handleRect)
        .Field("interactable", &Slider::interactable);
    // decelerationRate has no key, so it keeps its default of 0.135 unless code changes it. The
    // content, viewport and scrollbars are references to other objects in the tree.
    r.Register<ScrollRect>("ScrollRect")
        .Field("content", &ScrollRect::content)
        .Field("viewport", &ScrollRect::viewport)
        .Field("horizontalScrollbar", &ScrollRect::horizontalScrollbar)
        .Field("verticalScrollbar", &ScrollRect::verticalScrollbar)
        .Field("horizontal", &ScrollRect::horizontal)
        .Field("vertical", &ScrollRect::vertical)
        .Field("inertia", &ScrollRect::inertia)
        .Field("scrollSensitivity", &ScrollRect::scrollSensitivity);
}

}  // namespace eng
