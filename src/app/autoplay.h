#pragma once
// A player robot for headless runs and end-to-end tests. It plays through the pointer the way a
// person would: it presses and holds to trace (letting go early once, to resume the stroke),
// taps a colour button, then rubs over the region and taps the next-fill button (hand fill) or
// holds the finger down (auto fill). It reads the game's state to decide, never changes it.
//
// When the level is finished it checks that every region shows the colour that was picked,
// writes the screenshot and asks the engine to quit; `exitCode` is 0 only for a finished level
// whose colours all match.
#include <string>
#include <vector>

#include "platform/core/color.h"
#include "platform/core/vector2.h"
#include "platform/engine/component.h"
#include "platform/engine/task.h"

class AtlasItem;
class DrawingZone;
class GameObject;

/// Writes the drawing zone's picture as it stands, alone (no panel, no pencil, no markers, no
/// camera or completion-animation movement) as a PNG at the picture's own viewport size, over
/// white. False, with a logged error, when there is no level or the file cannot be written.
bool WriteFinishedPicture(const DrawingZone& zone, const std::string& path);

class Autoplay final : public Component {
public:
    /// Game-time budget for one level before the robot gives up; a picture of many strokes
    /// and regions gets more (the frame cap of a run, kAutoplayFrameLimit, leaves room for it).
    float timeLimitSeconds = 900;
    std::string screenshotPath;
    std::string framesDir;
    int frameEvery = 6;
    /// With frames being saved, how long the robot keeps watching the completion screen.
    float celebrationSeconds = 10;
    /// How long the robot stays on the completion screen once it has settled, before it quits
    /// (a frame-time report then shows the screen held still).
    float lingerSeconds = 0;
    /// Open the picture set in GameConfig at once (as the debug panel does) instead of playing
    /// from the album screen.
    bool loadChosenPicture = false;
    /// In a window every frame is painted; headless, only the frames that are saved.
    bool paintEveryFrame = true;
    /// Pick each region's own colour (otherwise every other region gets another candidate).
    bool pickRight = false;
    /// When set, the finished picture alone (see WriteFinishedPicture) is written here.
    std::string pictureOutPath;
    /// Above 0: after this many strokes or regions of this run the robot stops, as a player
    /// closing the app would (the level's progress is saved; exit code 0).
    int quitAfter = 0;

    int exitCode = 1;
    /// The last robot's verdict, read by main() after the run: 0 finished and checked.
    static inline int result = 1;
    bool done = false;
    std::vector<Color> picked;

protected:
    void Start() override;
    void Update() override;
    /// A run that ends without the finished level (the frame cap, a closed window) says so.
    void OnDestroy() override;

private:
    enum class Phase { Idle, Drawing, Choosing, Filling, Finishing };
    void Press(Vector2 screen);
    void MoveTo(Vector2 screen);
    void Release();
    void Click(GameObject* target);
    void DriveDrawing();
    void DriveChoosing();
    void DriveHandFill();
    void DriveAutoFill();
    void Finish();
    /// The time on the completion screen after which the robot checks the picture and quits.
    float FinishSeconds() const;
    /// Once the level is loaded: says where a resumed level goes on, and takes over its colours.
    void NoteStart();
    void StopAsAsked();
    bool VerifyColors(std::string& report) const;
    /// Ends the run unfinished: prints `why` with where the level stood, and quits.
    void GiveUp(const std::string& why);
    /// Notes where the level stands, each frame, for a run that ends unfinished.
    void Remember();
    /// The state, the stroke or region in play, the frames and game time used.
    std::string Progress() const;
    struct Seen {
        const char* state = "not started";
        bool inStrokes = true;
        int index = 0, count = 0, frames = 0;
        float painted = -1, gameTime = 0;
    } seen_;
    Vector2 Centre() const;
    /// The album card to tap while the album list shows: the album being played, else the
    /// first card in reach; null without a list or a card in reach.
    AtlasItem* AlbumToOpen() const;

    bool down_ = false;
    Vector2 pointer_;
    int clickFrames_ = 0;        // frames left before a pending click's release
    int waitFrames_ = 0;         // frames to stay still
    int strokeSeen_ = -1;        // stroke index last handled
    bool releasedEarly_ = false; // the one early release has been made
    int regionSeen_ = -1;
    float wiggle_ = 6;           // the to-and-fro of a rub on the spot, screen pixels
    float finishTimer_ = 0;
    int frameNumber_ = 0;
    float baseTimeLimit_ = 900;
    int stepsAtStart_ = -1;      // the level's stage when the robot first saw it loaded
    Task<bool> load_;
};
