// The feedback form's screen and its behaviour.
#include <algorithm>
#include <string>

#include "platform/core/log.h"
#include "platform/engine/game_object.h"
#include "platform/engine/screen.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "platform/uikit/panel_transition.h"
#include "platform/uikit/rounded_rect.h"
#include "platform/uikit/sy_widgets.h"
#include "platform/uikit/ui_kit.h"
#include "services/screens/feedback_panel.h"
#include "services/screens/screen_parts.h"
#include "services/screens/service_screens.h"

namespace {

// Builds the feedback form twice under one page, once for each orientation, from two tables of
// positions, and then runs whichever copy suits the screen. The builders give both copies the same
// child names. FeedBackPanel::Awake finds its controls by those names, so a rename must be made in
// both places. Chip presses and the send button pass what the player entered to `form`, which also
// supplies the label colours and the counter text. Closing goes through the panel's transition,
// and a flag shared with the submit callback covers an answer that arrives after the panel is
// destroyed.
Color FromColor32(Color32 c) { return {float(c.r) / 255.0f, float(c.g) / 255.0f, float(c.b) / 255.0f, float(c.a) / 255.0f}; }

// Where the controls of one layout go (canvas units, from the root's centre). Chips, contact
// fields and the send button take `hit` units of height for the finger and show a face of
// their own height inside it: on a squat screen the whole layout is scaled down (to 0.75 on
// 4:3), and the taller hit areas keep every control at least 132 units high after that.
struct FormLayout {
    Vector2 size;
    // These points are not all centres. The two headings give the middle of a left edge, `count`
    // the middle of a right edge, and the others a centre. y grows upwards.
    Vector2 kindsHeading, kinds, advice, count, infoHeading, submit;
    Vector2 chipSize, adviceSize, rowSize, submitSize;  // the faces
    // Zero leaves each control at the height of its face, because HitArea takes the larger of the
    // two.
    float hit;             // height of the hit areas of chips, contact fields and send
    // In portrait the 184 step leaves 8 units between hit areas 176 high; in landscape 78 leaves
    // 10 between faces 68 high.
    float rowStep;         // contact rows, centre to centre
    float firstRowOffset;  // from the contact heading to the first row's centre
    int chipColumns;
    float chipStep;  // centre to centre, along a row
    // Zero in portrait, where all four chips share one row.
    float chipRowStep;
    float labelWidth;
    float text;  // size of the headings and of what is typed
};

// Portrait: one column on a 1080 x 1920 page, under the title bar, and 128 units clear of the
// top and bottom edges, which keeps the safe margin when the page is scaled to 0.75.
constexpr FormLayout kVertical{
    {1080, 1920}, {-492, 616}, {0, 496}, {0, 232}, {492, 40}, {-492, -20}, {0, -720},
    {228, 132}, {984, 320}, {984, 132}, {560, 144}, 176, 184, 130, 4, 252, 0, 240, UIStyle::kBody,
};
// Landscape: two columns on a 1080 x 608 page (the canvas is 1080 wide), under the title bar.
constexpr FormLayout kHorizontal{
    {1080, 608}, {-492, 96}, {-252, -6}, {-252, -190}, {-12, 96}, {12, 96}, {252, -240},
    {232, 64}, {480, 200}, {480, 68}, {400, 96}, 0, 78, 78, 2, 248, 72, 170, UIStyle::kCaption,
};

// A clear hit area of `place` (at least `hit` high) with a face of `face` size at its centre.
Image* HitArea(const std::string& name, Transform* parent, UIPlacement place, float hit) {
    // `place` is a copy, so callers still hold the face's own size and use it for what they draw
    // inside. The height grows about the pivot, which is at mid-height in both At and LeftAt, so
    // the centre stays where the layout put it.
    place.sizeDelta.y = std::max(place.sizeDelta.y, hit);
    return UIBuilder::CreateImage(name, parent, place, Color::clear());
}

// The InputField component sits on the outer hit area, while the box, ring and texts are its
// children. Awake relies on this when it asks the object called `name` for its InputField.
InputField* CreateField(const std::string& name, Transform* parent, const UIPlacement& place, const std::string& hint,
                        int hintTerm, bool multiLine, float textSize, float hit) {
    Image* area = HitArea(name, parent, place, hit);
    UIPlacement facePlace = UIPlacement::Centered({0, 0}, place.sizeDelta);
    RoundedRect* box = UIKit::CreateRounded("Box", area->transform(), facePlace, UIStyle::kCard, 24);
    // The box and its ring let presses through to the hit area behind them, which is where the
    // InputField is.
    box->raycastTarget = false;
    RoundedRect* ring = UIKit::CreateRounded("Ring", box->transform(), UIPlacement::Stretch(), UIStyle::kTrack, 24);
    ring->outline = 3;
    ring->raycastTarget = false;
    auto* field = area->gameObject()->AddComponent<InputField>();
    field->targetGraphic = area;
    // The target graphic is the transparent hit area, so a colour transition would have nothing to
    // show.
    field->transition = Selectable::Transition::None;
    UIPlacement inner = UIPlacement::Stretch();
    // With stretched anchors a negative size is an inset shared by both sides: kSpace4 at the left
    // and at the right, and kSpace3 above and below a multi-line text.
    inner.sizeDelta = {-2 * UIStyle::kSpace4, multiLine ? -2 * UIStyle::kSpace3 : -UIStyle::kSpace2};
    TextAnchor align = multiLine ? TextAnchor::UpperLeft : TextAnchor::MiddleLeft;
    field->textComponent = UIKit::CreateLabel("Text", box->transform(), "", textSize, inner, UIStyle::kInk, false, align);
    // Typed text keeps its size however long it gets. The placeholder below has the same size,
    // inset and alignment, so the text does not jump when typing starts.
    field->textComponent->bestFit = false;
    Text* placeholder = UIKit::CreateLabel("Placeholder", box->transform(), hint, textSize, inner, UIStyle::kInkSoft, false, align);
    placeholder->bestFit = false;
    ServiceScreens::Localized(placeholder, hintTerm);
    field->placeholder = placeholder;
    field->lineType = multiLine ? InputField::LineType::MultiLine : InputField::LineType::SingleLine;
    field->caretColor = UIStyle::kInk;
    return field;
}

// A kind chip: an outlined pill whose fill (the toggle's graphic) shows while it is on, with its
// text at "Label".
Toggle* CreateChip(const std::string& name, Transform* parent, const UIPlacement& place, const std::string& label, int term,
                   float hit) {
    // Ring, fill and label all start in this colour. Awake then recolours the labels through
    // ShowLabelColours, which is what sets the chosen chip's text apart from its fill.
    Color blue = FromColor32(FeedbackForm::normalColor);
    Image* area = HitArea(name, parent, place, hit);
    auto* toggle = area->gameObject()->AddComponent<Toggle>();
    // A radius of half the face height gives fully round ends: 66 for the 132-unit portrait chip,
    // 32 for the 64-unit landscape one.
    RoundedRect* ring = UIKit::CreateRounded("Ring", area->transform(), UIPlacement::Centered({0, 0}, place.sizeDelta), blue,
                                             place.sizeDelta.y * 0.5f);
    ring->outline = 4;
    ring->raycastTarget = false;
    // The ring is there in both states, so it can show press feedback even while the fill is
    // hidden.
    toggle->targetGraphic = ring;
    RoundedRect* fill = UIKit::CreateRounded("Fill", area->transform(), UIPlacement::Centered({0, 0}, place.sizeDelta), blue,
                                             place.sizeDelta.y * 0.5f);
    fill->raycastTarget = false;
    toggle->graphic = fill;
    UIPlacement inner = UIPlacement::Centered({0, 0}, {place.sizeDelta.x - UIStyle::kSpace3, place.sizeDelta.y});
    ServiceScreens::Localized(UIKit::CreateLabel("Label", area->transform(), label, UIStyle::kCaption, inner, blue, true), term);
    return toggle;
}

// The send button: the kit's primary button as the face, in a taller hit area.
void CreateSubmit(Transform* parent, const UIPlacement& place, float hit) {
    Image* area = HitArea("SubmitBtn", parent, place, hit);
    SYButton* face = UIKit::CreateButton("Face", area->transform(), UIPlacement::Centered({0, 0}, place.sizeDelta), "Send");
    ServiceScreens::Localized(face, ServiceScreens::Term::kSend);
    auto* button = area->gameObject()->AddComponent<SYButton>();
    // The outer button takes over the face's graphic, colours and transform, so a press anywhere
    // in the hit area animates the visible face while the hit area keeps its size.
    button->targetGraphic = face->targetGraphic;
    button->colors = face->colors;
    button->scaleTarget = face->transform();
    GameObject::Destroy(face);  // the face only shows; the hit area answers
    face->targetGraphic->raycastTarget = false;
}

UIPlacement At(Vector2 pos, Vector2 size) { return UIPlacement::Centered(pos, size); }
// The pivot is in the middle of the left edge, so `pos` is where the text or field begins. A
// heading at x = -492 that is 360 wide runs from -492 to -132.
UIPlacement LeftAt(Vector2 pos, Vector2 size) { return {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0.5f}, pos, size}; }

// The names are the same for either layout and only the numbers in `L` differ. That lets Awake use
// one set of paths below whichever root it picks.
void BuildFormRoot(const char* name, Transform* parent, const FormLayout& L) {
    RectTransform* root = UIBuilder::CreateElement(name, parent, UIPlacement::Centered({0, 0}, L.size));
    Transform* r = root->transform();
    RectTransform* advice = UIBuilder::CreateElement("AdviceRoot", r, UIPlacement::Stretch());
    Transform* a = advice->transform();
    ServiceScreens::Localized(UIKit::CreateLabel("Heading", a, "What is it about?", L.text, LeftAt(L.kindsHeading, {360, 64}),
                                                 UIStyle::kInk, true, TextAnchor::MiddleLeft),
                              ServiceScreens::Term::kKindsHeading);
    // This is a parent for the chips, which are placed from its centre. It is one chip high even
    // when they take two rows.
    RectTransform* ban = UIBuilder::CreateElement("AdviceBan", a, At(L.kinds, {L.chipStep * float(L.chipColumns), L.chipSize.y}));
    auto* group = ban->gameObject()->AddComponent<ToggleGroup>();
    // These three arrays run in parallel: entry i of each describes the same chip.
    const char* names[] = {"ImproveToggle", "ComplainToggle", "OtherToggle", "BugToggle"};
    const char* labels[] = {"Idea", "Complaint", "Other", "Bug"};
    const int terms[] = {ServiceScreens::Term::kIdea, ServiceScreens::Term::kComplaint, ServiceScreens::Term::kOther,
                         ServiceScreens::Term::kBug};
    for (int i = 0; i < 4; ++i) {
        int col = i % L.chipColumns, row = i / L.chipColumns;
        float x = (float(col) - float(L.chipColumns - 1) * 0.5f) * L.chipStep;
        // Portrait has four columns 252 apart, so x is -378, -126, 126 and 378, and y is 0.
        // Landscape has two columns 248 apart, so x is -124 or 124, and the half-step shift puts
        // the two rows at 36 and -36. The shift assumes exactly two rows whenever there are fewer
        // than four columns.
        float y = -float(row) * L.chipRowStep + (L.chipColumns < 4 ? L.chipRowStep * 0.5f : 0);
        Toggle* chip = CreateChip(names[i], ban->transform(), At({x, y}, L.chipSize), labels[i], terms[i], L.hit);
        // The state is set before the chip joins the group, so the group starts with just the
        // first chip on.
        chip->SetIsOnWithoutNotify(i == 0);
        chip->SetGroup(group);
    }
    // The last argument, 0, asks for no extra hit height, as the message box is already 320 or 200
    // units high.
    InputField* message = CreateField("AdviceInput", a, At(L.advice, L.adviceSize),
                                      "Tell us what you like, what you miss, or what went wrong.",
                                      ServiceScreens::Term::kMessageHint, true, L.text, 0);
    // The counter's upper figure comes from the same constant, so the limit and the display agree.
    message->characterLimit = FeedbackForm::kMaxCharacters;
    // The text here stands until Awake writes the real limit. The pivot is on the right edge, so
    // the count ends at `L.count` however many digits it has.
    UIKit::CreateLabel("CountText", a, "0/240", UIStyle::kCaption, {{0.5f, 0.5f}, {0.5f, 0.5f}, {1, 0.5f}, L.count, {300, 56}},
                       UIStyle::kInkSoft, false, TextAnchor::MiddleRight);

    RectTransform* info = UIBuilder::CreateElement("InfoRoot", r, UIPlacement::Stretch());
    Transform* in = info->transform();
    ServiceScreens::Localized(UIKit::CreateLabel("Heading", in, "How can we answer you?", L.text, LeftAt(L.infoHeading, {480, 64}),
                                                 UIStyle::kInk, true, TextAnchor::MiddleLeft),
                              ServiceScreens::Term::kContactHeading);
    const char* rows[] = {"FaceBook", "Email", "Phone"};
    const char* rowLabels[] = {"Facebook", "Email", "Phone"};
    const int rowTerms[] = {ServiceScreens::Term::kFacebook, ServiceScreens::Term::kEmail, ServiceScreens::Term::kPhone};
    float rowsLeft = L.infoHeading.x;
    for (int i = 0; i < 3; ++i) {
        // Rows start at the heading's left edge and step downwards. In portrait the centres are x
        // = 0 and y = -150, -334 and -518; in landscape x = 252 and y = 18, -60 and -138.
        Vector2 pos{rowsLeft + L.rowSize.x * 0.5f, L.infoHeading.y - L.firstRowOffset - float(i) * L.rowStep};
        RectTransform* rowRoot = UIBuilder::CreateElement(rows[i], in, At(pos, L.rowSize));
        ServiceScreens::Localized(UIKit::CreateLabel("Name", rowRoot->transform(), rowLabels[i], UIStyle::kCaption,
                           LeftAt({-L.rowSize.x * 0.5f, 0}, {L.labelWidth - 16, L.rowSize.y}), UIStyle::kInkSoft, false,
                           TextAnchor::MiddleLeft), rowTerms[i]);
        // The field fills what the label leaves of the row. In portrait the label runs from -492
        // to -268, and the field starts at -252 and is 744 wide, which leaves a gap of 16.
        InputField* field = CreateField("InputField", rowRoot->transform(),
                                        LeftAt({-L.rowSize.x * 0.5f + L.labelWidth, 0}, {L.rowSize.x - L.labelWidth, L.rowSize.y}),
                                        "optional", ServiceScreens::Term::kOptional, false, L.text, L.hit);
        field->characterLimit = 80;
    }
    CreateSubmit(r, At(L.submit, L.submitSize), L.hit);
}

}  // namespace

namespace ServiceScreens {

GameObject* BuildFeedBackPanel(Transform* parent) {
    Image* page = UIBuilder::CreateImage("FeedBackPanel", parent, UIPlacement::Stretch(), UIStyle::kPaper);
    GameObject* root = page->gameObject();
    // The title bar along the top of the page: return on the left, the title in the middle.
    RectTransform* title = UIBuilder::CreateElement("Title", page->transform(),
                                                    {{0, 1}, {1, 1}, {0.5f, 1}, {0, -UIStyle::kSafeTopBottom}, {0, 176}});
    UIKit::CreateIconButton("ReturnBtn", title->transform(), {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {UIStyle::kSafeSide, 0}, {176, 176}},
                            "close", 104, UIStyle::kSecondary);
    Localized(UIKit::CreateLabel("Text", title->transform(), "Feedback", UIStyle::kHeading, UIPlacement::Centered({0, 0}, {600, 96}),
                       UIStyle::kInk, true), Term::kFeedback);
    BuildFormRoot("HorizontalRoot", page->transform(), kHorizontal);
    BuildFormRoot("VerticalRoot", page->transform(), kVertical);
    auto* transition = root->AddComponent<PanelTransition>();
    // Close only asks the transition to hide, so this setting is what removes the panel
    // afterwards.
    transition->destroyOnHide = true;
    // Added after the children and the transition, because Awake looks them all up.
    root->AddComponent<FeedBackPanel>();
    return root;
}

}  // namespace ServiceScreens

void FeedBackPanel::Awake() {
    transition_ = gameObject()->GetComponent<PanelTransition>();
    Transform* self = transform();
    Transform* horizontal = self->Find("HorizontalRoot");
    Transform* vertical = self->Find("VerticalRoot");
    if (!horizontal || !vertical) {
        Debug::LogError("feedback form: the template has no HorizontalRoot or VerticalRoot");
        return;
    }
    // The layout is chosen once, from the screen size at this moment. Nothing here chooses again
    // if the size changes later.
    int w = Screen::width(), h = Screen::height();
    bool wide = FeedbackForm::UsesHorizontalLayout(w, h);
    root = wide ? horizontal : vertical;
    (wide ? vertical : horizontal)->gameObject()->SetActive(false);
    float scale = FeedbackForm::LayoutScale(w, h);
    root->SetLocalScale({scale, scale, 1});
    root->gameObject()->SetActive(true);
    // The title bar scales with the layout, so the two keep clear of each other; a landscape
    // page is only 608 units high, and its bar keeps a smaller top margin.
    if (Transform* title = self->Find("Title")) {
        title->SetLocalScale({scale, scale, 1});
        if (wide) {
            RectTransform* bar = RectTransform::Of(title->gameObject());
            bar->SetAnchoredPosition({0, -UIStyle::kSpace3});
            bar->sizeDelta.y = UIStyle::kMinHit;
            // The return button takes the bar's new height, so the two still match.
            if (Transform* back = title->Find("ReturnBtn")) RectTransform::Of(back->gameObject())->sizeDelta = {UIStyle::kMinHit, UIStyle::kMinHit};
        }
    }

    // A null parent is treated like a missing child: the path is logged and null comes back, so
    // the lookups below can run on and report every gap in one go.
    auto find = [&](Transform* under, const char* path) -> GameObject* {
        Transform* t = under ? under->Find(path) : nullptr;
        if (!t) Debug::LogError(std::string("feedback form: no \"") + path + "\" in the template");
        return t ? t->gameObject() : nullptr;
    };
    auto toggleAt = [&](const char* path, Toggle*& toggle, Text*& label) {
        GameObject* g = find(root, path);
        toggle = g ? g->GetComponent<Toggle>() : nullptr;
        // The label is looked for only if the chip was found, so a missing chip is logged once,
        // not twice.
        GameObject* l = g ? find(g->transform(), "Label") : nullptr;
        label = l ? l->GetComponent<Text>() : nullptr;
    };
    toggleAt("AdviceRoot/AdviceBan/ImproveToggle", improveToggle, improveText);
    toggleAt("AdviceRoot/AdviceBan/ComplainToggle", complainToggle, complainText);
    toggleAt("AdviceRoot/AdviceBan/OtherToggle", otherToggle, otherText);
    toggleAt("AdviceRoot/AdviceBan/BugToggle", bugToggle, bugText);
    auto input = [&](const char* path) {
        GameObject* g = find(root, path);
        return g ? g->GetComponent<InputField>() : nullptr;
    };
    adviceInput = input("AdviceRoot/AdviceInput");
    facebookInput = input("InfoRoot/FaceBook/InputField");
    emailInput = input("InfoRoot/Email/InputField");
    phoneInput = input("InfoRoot/Phone/InputField");
    GameObject* count = find(root, "AdviceRoot/CountText");
    countText = count ? count->GetComponent<Text>() : nullptr;
    GameObject* submit = find(root, "SubmitBtn");
    submitBtn = submit ? submit->GetComponent<Button>() : nullptr;
    GameObject* ret = find(self, "Title/ReturnBtn");
    returnBtn = ret ? ret->GetComponent<Button>() : nullptr;
    complete_ = improveToggle && complainToggle && otherToggle && bugToggle && improveText && complainText && otherText &&
                bugText && adviceInput && facebookInput && emailInput && phoneInput && countText && submitBtn && returnBtn;
    // With any control missing, no listener is added, so no handler can run into a null pointer.
    if (!complete_) return;

    // If the send button's graphic is not a RoundedRect this gives null, and LateUpdate then
    // leaves the button's colours alone.
    submitFace_ = dynamic_cast<RoundedRect*>(submitBtn->targetGraphic);
    returnBtn->onClick.AddListener([this] { Close(); });
    submitBtn->onClick.AddListener([this] { OnSubmit(); });
    adviceInput->onValueChanged.AddListener([this](const std::string& text) { countText->SetText(FeedbackForm::CounterText(text)); });
    int kind = FeedbackForm::Improve;
    for (Toggle* t : {improveToggle, complainToggle, otherToggle, bugToggle}) {
        // Each listener needs its own number, so `k` is a fresh copy on every turn while `kind`
        // moves on. The order of the toggles must follow the form's numbering, which starts at
        // Improve, and ShowLabelColours counts through the labels in the same order.
        int k = kind++;
        t->onValueChanged.AddListener([this, k](bool on) { OnToggle(k, on); });
    }
    countText->SetText("0/" + std::to_string(FeedbackForm::kMaxCharacters));
    ShowLabelColours();
}

void FeedBackPanel::Start() { form.OnShown(); }

void FeedBackPanel::OnToggle(int kind, bool on) {
    // Choosing a chip in the group also turns the previous one off. Ignoring that event gives the
    // form one call per choice. The form is told before the labels are recoloured, since
    // LabelColor answers from the form's state.
    if (!on) return;
    form.OnToggleOn(kind);
    ShowLabelColours();
}

void FeedBackPanel::ShowLabelColours() {
    int kind = FeedbackForm::Improve;
    for (Text* label : {improveText, complainText, otherText, bugText}) label->color = FromColor32(form.LabelColor(kind++));
}

void FeedBackPanel::LateUpdate() {
    // Send looks live only once there is something to send.
    if (submitFace_ && adviceInput) {
        // The text is checked every frame. Only colours change here: a press still reaches
        // OnSubmit, which hands the text to the form whether or not it is sendable.
        bool sendable = FeedbackForm::IsSendable(adviceInput->text());
        submitFace_->color = sendable ? UIStyle::kAccent : UIStyle::kSecondary;
        if (Text* label = submitBtn->GetComponentInChildren<Text>()) label->color = sendable ? UIStyle::kWhite : UIStyle::kInkSoft;
    }
}

// The callback keeps its own copy of `alive_` and tests the flag before it touches `this`, because
// the panel may be gone by then. OnDestroy clears the same flag.
void FeedBackPanel::OnSubmit() {
    // The answer may come after the player has closed the form.
    form.Submit(adviceInput->text(), facebookInput->text(), emailInput->text(), phoneInput->text(), [this, alive = alive_] {
        if (*alive) Close();
    });
}

void FeedBackPanel::OnDestroy() { *alive_ = false; }

void FeedBackPanel::Close() {
    // The return button and a submit answer can both ask to close. The first one wins, so the hide
    // is started once.
    if (closing_) return;
    closing_ = true;
    if (transition_)
        transition_->Hide();
    else
        GameObject::Destroy(gameObject());
}
