#pragma once
// The five-star rating panel's logic. The panel's screen wires its close button to
// CloseButtonOnClick, its rate button to RateUsButtonOnClick and each star's button to that
// star's OnClick, and shows `StarButton::lit` and `rateUsEnabled`.
//
// Choosing more than three stars and rating sends the player to this app's page in the store;
// the panel closes either way, and the prompt never returns (the panel marks it used when it
// starts).
#include <string>
#include <vector>

#include "platform/engine/component.h"

class GoodPanel;

class StarButton {
public:
    int index = 0;  // 1-based position, left to right
    bool lit = false;
    GoodPanel* goodPanel = nullptr;

    void OnInit(int index, GoodPanel* panel);
    void OnClick();
};

class GoodPanel final : public Component {
public:
    static inline int rateCount = 5;  // stars chosen last, shared by every panel of the process

    int starCount = 5;  // stars in the template
    std::vector<StarButton> startList;
    bool rateUsEnabled = false;

    void SetButtonState() { rateUsEnabled = true; }
    void CloseButtonOnClick();
    void RateUsButtonOnClick();
    /// This app's page in the store app, or "" when the package name setting is unusable.
    static std::string StorePageAddress();

protected:
    void Start() override;
};

/// The praise panel: stars and a "not now" button; four or five stars open the store review.
class IosPraisePanel final : public Component {
public:
    int starCount = 5;
    std::vector<bool> lit;

    /// The background's size: 840 x 860 on a landscape screen, else 840 x 960.
    static void BackgroundSize(int screenWidth, int screenHeight, int& width, int& height);
    /// Star at 0-based position `index` pressed.
    void OnStarBtnClick(int index);
    void OnClickNotNow() { Close(); }
    /// Opening the feedback form from here does nothing.
    void OnClickFeedback() {}

protected:
    void Awake() override;

private:
    void Close();
};
