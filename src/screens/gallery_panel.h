#pragma once
// The gallery, reached from the album list: every finished picture in the colours the player
// chose, newest first, two to a row. Tapping one opens it large with Export (to the platform:
// a phone's share sheet, the pictures folder on a desktop) and Replay (the level from its
// start). Back closes the large picture, then the gallery.
//
// The pictures are drawn from the saved colours (GalleryExport::Render) a few at a time, one
// per frame, so opening a full gallery never stalls a frame. Opening the gallery changes
// nothing that is saved.
#include <memory>
#include <vector>

#include "game/finished_pictures.h"
#include "platform/engine/component.h"

class GameObject;
class Image;
class Sprite;
class Transform;

namespace GalleryText {
inline constexpr int kGallery = 1760, kEmpty = 1761, kExport = 1762, kReplay = 1763, kSavedTo = 1764,
                     kExportFailed = 1765, kContinue = 1766, kShared = 1767;
}

class GalleryPanel final : public Component {
public:
    static constexpr const char* kTemplate = "Panels/GalleryPanel";
    /// Side of a picture in the list, pixels.
    static constexpr int kThumbnailSide = 720;
    static constexpr int kLargeSide = 1600;

    /// Opens the gallery over the album list (registers the template on first use).
    static GalleryPanel* Open();
    static void RegisterTemplate();
    /// The gallery and a large picture in the screen gallery.
    static void RegisterScreens();

    /// The pictures shown, newest first.
    std::vector<FinishedPictureEntry> entries;
    /// One card per entry, in order.
    std::vector<GameObject*> cards;
    Transform* content = nullptr;
    GameObject* emptyLabel = nullptr;
    /// The large picture's panel while it shows.
    GameObject* picturePanel = nullptr;
    int pictureIndex = -1;
    /// A picture to open large as soon as the gallery starts (-1: none).
    int openOnStart = -1;

    void OpenPicture(int index);
    void ClosePicture();
    void Close();
    void OnClickExport();
    void OnClickReplay();
    /// Thumbnails drawn so far.
    int thumbnailsDrawn() const { return nextThumbnail_; }

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Fill();
    std::vector<Image*> thumbnails_;
    int nextThumbnail_ = 0;
    int backHandler_ = 0;
};
