#pragma once
// Reading level pictures from the read-only data folder: "SvgFiles/<svg id>.svg".
//
// Both readers are asynchronous steps (Task): they complete with their result, or fail with the
// reading or parsing error, which the caller logs.
#include <memory>
#include <string>

#include "platform/engine/task.h"

struct VectorScene;
class Sprite;

class FileIO final {
public:
    /// The data folder's path joined with "SvgFiles" and `fileName` + ".svg".
    static std::string GetSvgStreamingAssetsPath(const std::string& fileName);
    /// Development: the picture named `fileName` is read from `path` (any file the developer
    /// names on the command line) instead of the data folder; an empty path removes it.
    static void SetPictureOverride(const std::string& fileName, const std::string& path);
    /// Reads and parses the picture; fails with std::runtime_error for a file that cannot be
    /// read (or a name that would leave the data folder) and SvgParseError for text the parser
    /// rejects (the message names the file, line and column).
    static Task<std::shared_ptr<VectorScene>> GetVectorSceneInfoFromStreamingAssets(std::string fileName);
    /// The same, read at once (outside a level load: the gallery); throws as it fails.
    static std::shared_ptr<VectorScene> ReadVectorScene(const std::string& fileName);
    /// The picture at GetSvgStreamingAssetsPath(fileName) as a texture sprite: pivot at the
    /// centre, 100 pixels per world unit. PNG bytes are decoded as they are; SVG text is
    /// rendered at its own size. Fails when the file cannot be read or decoded.
    static Task<std::shared_ptr<Sprite>> LoadAsyncSprite(std::string fileName);
};
