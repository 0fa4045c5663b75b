/*
 * Finds an album with an unfinished picture and shows a panel offering to go on with it.
 * AlbumToOffer makes the choice and Open builds the panel for the ids it is given. Both buttons
 * and the back handler end in Close, and continuing then enters the album. `g_showing` decides
 * which offer is live: the click methods ignore an offer that is no longer recorded there, as
 * happens while it hides.
 */
#include "screens/resume_offer.h"

#include "data/level_manager.h"
#include "platform/core/log.h"
#include "platform/engine/game_object.h"
#include "platform/render/sprite.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/uikit/panel_transition.h"
#include "platform/uikit/rounded_rect.h"
#include "platform/uikit/sy_widgets.h"
#include "platform/uikit/ui_kit.h"
#include "screens/atlas_select_panel.h"
#include "screens/back_navigation.h"
#include "screens/gallery_panel.h"
#include "screens/picture_sprites.h"
#include "screens/screen_text.h"

namespace {
ResumeOffer* g_showing = nullptr;
constexpr int kPictureSide = 400;  // pixels of the picture drawn for the panel
}  // namespace

// An id must be among the loaded albums before it is asked for an unfinished picture, so entries
// of the display order that have no data are passed over. If the current album is finished, the
// first unfinished one in display order is taken.
int ResumeOffer::AlbumToOffer() {
    LevelManager* levels = LevelManager::instance;
    if (!levels) return 0;
    const int current = levels->GetCurrentAtlas();
    if (levels->GetAtlasDatas().ContainsKey(current) && AtlasItem::UnfinishedPicture(current)) return current;
    for (int id : kAtlasDisplayOrder)
        if (levels->GetAtlasDatas().ContainsKey(id) && AtlasItem::UnfinishedPicture(id)) return id;
    return 0;
}

ResumeOffer* ResumeOffer::Showing() { return g_showing; }

ResumeOffer* ResumeOffer::Open(Transform* parent, int atlasId, int svgId) {
    // Replaces an offer still open. The old one's clean-up compares with `g_showing` first, so it
    // cannot clear the record of the new one.
    if (g_showing) GameObject::Destroy(g_showing->gameObject());
    ModalParts m = UIKit::CreateModal("ResumeOffer", parent, {880, 900}, "", false);
    m.title->SetText("");
    m.transition->destroyOnHide = true;
    auto* offer = m.root->gameObject()->AddComponent<ResumeOffer>();
    offer->atlasId = atlasId;
    offer->svgId = svgId;
    Transform* card = m.card->transform();
    RoundedRect* frame = UIKit::CreateRounded("Frame", card, UIPlacement::Centered({0, 194}, {400, 400}), UIStyle::kWhite, 28);
    frame->raycastTarget = false;
    Image* picture = UIBuilder::CreateImage("Picture", frame->transform(), UIPlacement::Centered({0, 0}, {344, 344}));
    picture->preserveAspect = true;
    picture->raycastTarget = false;
    // Rendered directly rather than through Load, so it gets this panel's own size instead of the
    // smaller thumbnail and is drawn anew for each offer.
    picture->sprite = PictureSprites::RenderPicture(svgId, kPictureSide);
    // A picture that cannot be rendered still leaves a usable offer: a tinted icon stands in its
    // place.
    if (!picture->sprite) {
        picture->sprite = UIKit::Icon("gallery");
        picture->color = UIStyle::kTrack;
    }
    ScreenText::Label("Question", card, ResumeOfferText::kQuestion, UIStyle::kHeading,
                      UIPlacement::Centered({0, -124}, {784, 128}), UIStyle::kInk, true);
    SYButton* later = ScreenText::Button("LaterButton", card, UIPlacement::Centered({-196, -318}, {372, 144}),
                                         ResumeOfferText::kLater, ButtonKind::Secondary);
    SYButton* go = ScreenText::Button("ContinueButton", card, UIPlacement::Centered({196, -318}, {372, 144}),
                                      GalleryText::kContinue, ButtonKind::Primary);
    later->onClick.AddListener([offer] { offer->OnClickLater(); });
    go->onClick.AddListener([offer] { offer->OnClickContinue(); });
    g_showing = offer;
    Debug::Log("resume offer: picture " + std::to_string(svgId) + " of album " + std::to_string(atlasId));
    return offer;
}

void ResumeOffer::Start() {
    // Back does the same as "Later" while this offer is live; afterwards the handler answers
    // false, leaving the key to others. It captures `this`, which is why OnDestroy must remove it.
    backHandler_ = BackNavigation::AddHandler([this] {
        if (g_showing != this) return false;
        OnClickLater();
        return true;
    });
}

void ResumeOffer::OnClickContinue() {
    // Close clears the record at once, so a second tap during the hiding does not enter the album
    // again.
    if (g_showing != this) return;
    // Copied first, because Close may destroy this object and its fields with it.
    const int album = atlasId;
    Close();
    AtlasItem::EnterAlbum(album);
}

void ResumeOffer::OnClickLater() {
    if (g_showing != this) return;
    Close();
}

void ResumeOffer::Close() {
    // Cleared before hiding starts, so the offer stops reacting to its buttons and to back from
    // this moment.
    if (g_showing == this) g_showing = nullptr;
    if (auto* t = gameObject()->GetComponent<PanelTransition>())
        t->Hide();
    else
        GameObject::Destroy(gameObject());
}

void ResumeOffer::OnDisable() {
    // The album list went (a level, the gallery's replay...): the offer goes with it.
    if (g_showing == this) g_showing = nullptr;
    // Being destroyed can itself disable the object; the check avoids asking for a second
    // destruction then.
    if (!gameObject()->IsDestroying()) GameObject::Destroy(gameObject());
}

void ResumeOffer::OnDestroy() {
    // OnDisable has normally cleared this already; the comparison leaves a newer offer's record
    // alone.
    if (g_showing == this) g_showing = nullptr;
    BackNavigation::RemoveHandler(backHandler_);
}
