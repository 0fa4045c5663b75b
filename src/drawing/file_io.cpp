#include "drawing/file_io.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>

#include "platform/core/string_format.h"
#include "platform/engine/paths.h"
#include "platform/engine/resources.h"
#include "platform/render/sprite.h"
#include "platform/render/texture.h"
#include "platform/vector/svg_document_renderer.h"
#include "platform/vector/scene_limits.h"
#include "platform/vector/svg_parser.h"

namespace {
std::string RelativePath(const std::string& fileName) { return "SvgFiles/" + fileName + ".svg"; }

// Pictures a developer asked for from outside the data folder, by the name the game asks for.
std::map<std::string, std::string>& Overrides() {
    static std::map<std::string, std::string> overrides;
    return overrides;
}

// The file a picture name stands for: the developer's own file, or the data folder's.
std::string PicturePath(const std::string& fileName) {
    if (auto it = Overrides().find(fileName); it != Overrides().end()) return it->second;
    // The name ends up in a path: one that climbs out of the data folder is refused.
    if (!Resources::IsSafeRelativePath(RelativePath(fileName)))
        throw std::runtime_error(FormatIndexed("refused picture name '{0}'", fileName));
    return FileIO::GetSvgStreamingAssetsPath(fileName);
}

// The file's bytes; throws when the name would leave the data folder, the file cannot be read
// or it is larger than a picture may be. Messages name the file as the user gave it.
std::string ReadPicture(const std::string& fileName) {
    const std::string path = PicturePath(fileName);
    std::error_code ec;
    const auto bytes = std::filesystem::file_size(path, ec);
    if (!ec) {
        if (std::string tooLarge = SceneLimits::CheckFileSize(size_t(bytes), path); !tooLarge.empty())
            throw SvgParseError(tooLarge);
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error(FormatIndexed("cannot open {0}", path));
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw std::runtime_error(FormatIndexed("cannot read {0}", path));
    return text;
}

// Imports a level picture within the limits of what the game plays.
VectorScene ImportPicture(const std::string& fileName, const std::string& text) {
    const std::string source = Overrides().count(fileName) ? Overrides()[fileName] : fileName + ".svg";
    VectorScene scene = SvgParser::ImportSVG(text, SceneLimits::LevelImportOptions(source));
    if (std::string outside = SceneLimits::CheckScene(scene, source); !outside.empty()) throw SvgParseError(outside);
    return scene;
}
}  // namespace

void FileIO::SetPictureOverride(const std::string& fileName, const std::string& path) {
    if (path.empty())
        Overrides().erase(fileName);
    else
        Overrides()[fileName] = path;
}

std::string FileIO::GetSvgStreamingAssetsPath(const std::string& fileName) {
    return (std::filesystem::path(Paths::DataFolder()) / "SvgFiles" / (fileName + ".svg")).string();
}

Task<std::shared_ptr<VectorScene>> FileIO::GetVectorSceneInfoFromStreamingAssets(std::string fileName) {
    co_return ReadVectorScene(fileName);
}

std::shared_ptr<VectorScene> FileIO::ReadVectorScene(const std::string& fileName) {
    const std::string text = ReadPicture(fileName);
    return std::make_shared<VectorScene>(ImportPicture(fileName, text));
}

Task<std::shared_ptr<Sprite>> FileIO::LoadAsyncSprite(std::string fileName) {
    const std::string bytes = ReadPicture(fileName);
    auto texture = std::make_shared<Texture>(2, 2);
    const std::vector<uint8_t> data(bytes.begin(), bytes.end());
    const bool png = data.size() >= 8 && data[0] == 0x89 && data[1] == 'P' && data[2] == 'N' && data[3] == 'G';
    if (png) {
        if (!texture->LoadImage(data)) throw std::runtime_error(FormatIndexed("cannot decode {0}", fileName));
    } else {
        VectorScene scene = ImportPicture(fileName, bytes);
        texture = SvgDocumentRenderer::Render(scene, 0, 0);
    }
    texture->Apply();
    const Rect rect(0, 0, float(texture->width()), float(texture->height()));
    co_return Sprite::Create(texture, rect, Vector2(0.5f, 0.5f), 100);
}
