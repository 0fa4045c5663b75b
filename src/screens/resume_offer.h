#pragma once
// The offer to go on: when the album list first shows after a start and a picture was left
// unfinished, a small panel shows that picture and asks "Carry on with your picture?".
// "Continue" enters its album, which goes on where the player stopped; "Later" (or back) closes
// the panel and the album card keeps its "Continue" badge. It comes at most once per start,
// never when a level has already been played in this run, and never stays over a level (it goes
// when the album list hides). Showing it reads the saved progress and writes nothing.
#include "platform/engine/component.h"

class Transform;

namespace ResumeOfferText {
inline constexpr int kQuestion = 1768, kLater = 1769;
}

class ResumeOffer final : public Component {
public:
    int atlasId = 0;
    int svgId = 0;

    /// The album whose next picture was left unfinished, the current album first, then the
    /// list's order; 0 when none.
    static int AlbumToOffer();
    /// Opens the offer of album `atlasId`'s picture `svgId` over `parent` (the album list).
    static ResumeOffer* Open(Transform* parent, int atlasId, int svgId);
    /// The offer now showing (null when none).
    static ResumeOffer* Showing();

    void OnClickContinue();
    void OnClickLater();

protected:
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Close();
    int backHandler_ = 0;
};
