#pragma once
// Pictures are loaded once and shared: the cache maps a file name to its Texture2D. A name
// listed in the atlas index (Resources/atlas/atlas.tsv, read on first use) becomes a frame of its
// atlas page; other names load their own PNG file.
//
// The cache holds the pictures of one set of files (FileUtils::getFilesVersion): when the
// resources folder, the search paths or the file source change (a game installs its file source
// as it starts), it starts over, forgetting its pictures, the atlas index and which missing
// pictures it has reported. A game started again in the same process, as on a phone, looks for
// every picture anew and says again what is missing; nodes keep the pictures they show.

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/Ref.h"
#include "gfx/Atlas.h"
#include "gfx/Texture2D.h"

namespace bw {

class TextureCache {
public:
    static TextureCache* getInstance();

    /// The picture for `file`, made on first use: its atlas frame when the atlas index lists
    /// it, else the PNG found through the file search paths; nullptr when there is neither.
    Texture2D* addImage(const std::string& file);
    /// The picture of `file`'s own PNG even when the atlas index lists it (named `file` too),
    /// for a picture shown away from the rest of its page: drawing it then holds its own small
    /// texture instead of the whole page. The atlas frame when there is no such file.
    Texture2D* addLooseImage(const std::string& file);
    /// Registers a picture from PNG bytes under `key`; nullptr when the bytes are not a PNG.
    Texture2D* addImageFromPngData(const std::string& key, const std::vector<uint8_t>& png);
    /// Registers a picture that is a rectangle (pixels, origin top-left) of an atlas page
    /// file; later addImage(name) calls return it.
    Texture2D* addAtlasFrame(const std::string& name, const std::string& pagePath, const Rect& rect,
                             Size pageSize);
    Texture2D* getTextureForKey(const std::string& key) const;
    /// Drops every picture (the backend's textures go with them once no node shows them); the
    /// atlas index is read again on next use, and a picture not found is reported again.
    void removeAllTextures();
    /// Gives back the decoded pixels (the backend's textures) of every picture that only the
    /// cache still holds; the pictures stay known and are decoded again when next drawn.
    void releaseUnusedPixels();
    size_t count() const;

private:
    /// Starts over (removeAllTextures) when the files names lead to are no longer the ones the
    /// cache holds pictures of.
    void followFiles();
    /// Whether the pictures held are of the files names lead to now.
    bool holdsCurrentFiles() const;
    /// Reads the atlas index unless it was read already.
    void loadAtlasIndex();
    /// A picture of the PNG `file` leads to, kept under `key`; nullptr when there is none.
    Texture2D* addFile(const std::string& key, const std::string& file);
    /// One warning line per picture name while the files stay the same: a screen built again
    /// asks for its pictures again.
    void warnOnce(const std::string& file, const char* what);

    std::map<std::string, RefPtr<Texture2D>> textures_;
    std::map<std::string, AtlasFrame> atlasFrames_;  // name -> frame
    std::map<std::string, Size> atlasPages_;         // page file name -> pixels
    bool atlasRead_ = false;
    uint64_t filesVersion_ = 0;  // the files the pictures are of (FileUtils::getFilesVersion)
    // Page paths seen, never dropped: their addresses are the pages' batch keys, which must
    // stay valid while any frame lives.
    std::set<std::string> pageKeys_;
    std::set<std::string> reported_;  // names already warned about
};

}  // namespace bw
