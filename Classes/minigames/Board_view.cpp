#include "minigames/Board_view.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "app/AdmobHelper.h"
#include "app/Globals.h"
#include "frame/Instructions.h"
#include "frame/ScreenPictures.h"
#include "frame/ScreenRegistry.h"
#include "frame/Sounds.h"
#include "minigames/MiniGameKit.h"
#include "train/Train_view.h"

#include "action/Actions.h"
#include "base/Format.h"
#include "base/Hash.h"
#include "base/Random.h"
#include "core/Director.h"
#include "gfx/CoverGrid.h"
#include "gfx/PictureShape.h"
#include "gfx/RenderQueue.h"
#include "gfx/TextureCache.h"
#include "platform/DataFiles.h"
#include "scene/PictureCache.h"
#include "scene/Scene.h"
#include "storage/KeyValueStore.h"

namespace {
constexpr int kTrainZ = -1;  // the full train game waits behind everything
constexpr int kBackZ = 0;
constexpr int kBoardZ = 1;
constexpr int kFrontZ = 10;
constexpr int kDragZ = 500;

const bw::Vec2 kCentre(512, 384);
constexpr float kProbeScale = 0.5f;  // the drop probe, times the canvas scale

// The fixed scenery, drawn with the canvas scale.
struct Scenery {
    bw::Sprite* Board_view::*member;
    const char* image;
    bw::Vec2 at;
    int z;
};
const Scenery kScenery[] = {
    {&Board_view::board, "Board_View_Board.png", {649.774597f, 477.011841f}, kBoardZ},
    {&Board_view::board_stand, "Board_View_Board_stand.png", {651.771301f, 267.192444f}, kFrontZ},
    {&Board_view::girl, "Board_view_bg_girl.png", {289.367493f, 378.010162f}, kFrontZ},
    {&Board_view::grass, "Board_view_bg_grass.png", {549, 213}, kFrontZ},
};

constexpr int kOffered = 4;
constexpr int kToyPictures = 21;
constexpr float kRowLeft = 379, kRowStep = 200, kRowY = 146;
constexpr int kTrainWagons = 4;

// Far outside the canvas: where a dropped picture goes when the drop fails.
const bw::Vec2 kParked(12313, 3113131);

// The pick-up hop of an offered toy.
constexpr float kHopSeconds = 0.5f;
constexpr float kPickScale = 0.95f;  // times the average scale
constexpr float kHop = 10;
constexpr float kHandOverDelay = 1.0f;

std::string toyPicture(int number) {
    return bw::format("Board_view_Toy_%d.png", number);
}

// The toys as stored: each toy's picture (an index into `pictures`, which holds each picture
// once, nullptr for a name that is no picture; -1 when the key is absent) and where it was
// dropped (absent keys read as 0).
struct StoredToy {
    int picture = -1;
    bw::Vec2 at;
};
struct StoredBoard {
    std::vector<bw::Texture2D*> pictures;
    std::vector<StoredToy> toys;  ///< [1..count]; entry 0 stays empty

    bw::Texture2D* pictureOf(const StoredToy& toy) const {
        return toy.picture < 0 ? nullptr : pictures[size_t(toy.picture)];
    }
};

// A picture name's hash from its length and its last eight letters: the board's names differ
// in the digits before ".png", and a name is hashed once for each of thousands of toys.
struct NameTail {
    size_t operator()(const std::string& name) const {
        uint64_t tail = 0;
        const size_t n = std::min(name.size(), sizeof tail);
        std::memcpy(&tail, name.data() + name.size() - n, n);
        return size_t((tail ^ name.size()) * 0x9e3779b97f4a7c15ULL);
    }
};

// Toys 1..count of the board, read from the store in one read of every key rather than three
// reads a toy: a board of a year of play holds thousands.
StoredBoard readBoard(int count) {
    StoredBoard board;
    board.toys.resize(static_cast<size_t>(std::max(count, 0)) + 1);
    // A board shows a few pictures thousands of times: each name is looked up once.
    std::unordered_map<std::string, int, NameTail> named;
    auto pictureNamed = [&](const std::string& name) {
        auto known = named.find(name);
        if (known != named.end()) return known->second;
        board.pictures.push_back(bw::TextureCache::getInstance()->addImage(name));
        named.emplace(name, int(board.pictures.size()) - 1);
        return int(board.pictures.size()) - 1;
    };
    if (count <= 0) return board;
    // "image_toy_onBoard[n]", "toy_onBoard_X[n]" and "toy_onBoard_Y[n]".
    constexpr std::string_view kPicture = "image_toy_onBoard", kX = "toy_onBoard_X",
                               kY = "toy_onBoard_Y";
    std::string name;
    bw::KeyValueStore::getInstance()->forEachValue(
        [&](std::string_view key, const bw::StoredValue& value) {
            // The first letter, and the letter after "toy_onBoard_", tell which stem a key
            // may have: it is compared with that one alone.
            const char first = key.empty() ? '\0' : key[0];
            const char axis = key.size() > kX.size() ? key[kX.size() - 1] : '\0';
            if (first == 't' && axis == 'X') {
                if (int x = stored_key::entryNumber(key, kX, count))
                    board.toys[size_t(x)].at.x = value.asFloat();
            } else if (first == 't' && axis == 'Y') {
                if (int y = stored_key::entryNumber(key, kY, count))
                    board.toys[size_t(y)].at.y = value.asFloat();
            } else if (int n = first == 'i' ? stored_key::entryNumber(key, kPicture, count) : 0) {
                const bool text = value.kind == bw::StoredValue::Kind::Text;
                if (!text) name = value.asString();
                board.toys[size_t(n)].picture = pictureNamed(text ? value.text : name);
            }
        });
    return board;
}

// From how many toys on the board the toys hidden under later ones are looked for: below it,
// drawing them all costs less than reading the toys' shapes.
constexpr size_t kHiddenToysFrom = 64;

// Which of the stored toys (1..) show on the board: all but those that toys placed later cover
// completely with opaque pixels, which would draw nothing a child could see. A board of a
// year of play holds thousands of toys, most of them under others; those never become sprites.
std::vector<bool> toysInSight(const StoredBoard& board, bw::Vec2 scale) {
    const std::vector<StoredToy>& toys = board.toys;
    std::vector<bool> shown(toys.size(), true);
    if (toys.size() <= kHiddenToysFrom || !Board_view::leavesOutHiddenToys) return shown;
    const auto shapes = bw::readPictureShapes(board.pictures);
    // A grid of this visit's own: what it works out refers to the shapes read for it (another
    // set of files reads them anew).
    bw::CoverGrid grid(int(bw::kDesignCanvas.width), int(bw::kDesignCanvas.height));
    for (size_t n = toys.size(); n-- > 1;) {
        const StoredToy& toy = toys[n];
        const bw::PictureShape* shape =
            toy.picture < 0 ? nullptr : shapes[size_t(toy.picture)].get();
        if (!shape) continue;  // nothing known of its pixels: drawn, covering nothing
        // A sprite's anchor is its middle.
        const bw::Vec2 corner(toy.at.x - float(shape->width) * scale.x / 2,
                              toy.at.y - float(shape->height) * scale.y / 2);
        if (grid.hides(*shape, corner, scale.x, scale.y)) {
            shown[n] = false;
            continue;
        }
        grid.add(*shape, corner, scale.x, scale.y);
    }
    return shown;
}
// --- The board's picture, kept between visits --------------------------------------------
//
// A board of a year of play would draw hundreds of toys into its picture at every visit (those
// no later toy covers). The picture as drawn is kept in the data folder with what it holds: the
// toys 1..n it was drawn from, as a fingerprint of their pictures and drop points. A later visit
// whose first n toys are the same starts from it and draws only the toys placed since.

const char kKeptBoardFile[] = "board-picture";
constexpr char kKeptBoardMagic[8] = {'B', 'W', 'B', 'O', 'A', 'R', 'D', '1'};
constexpr int kLargestKeptSide = 8192;

struct KeptBoardHeader {
    char magic[8];
    uint32_t width, height, toys, reserved;
    uint64_t fingerprint, layout, pixelsHash;
};

// A picture as the board's fingerprint takes it: its file and its rectangle there; `known`
// false for a toy whose picture is missing.
struct PictureName {
    bool known = false;
    std::string path;
    bw::Rect rect;
};

PictureName nameOf(const bw::Texture2D* picture) {
    if (!picture) return {};
    return {true, picture->getPath(), picture->getSourceRect()};
}

void addPicture(bw::Hash64& hash, const PictureName& picture) {
    if (!picture.known) {
        hash.add(0);
        return;
    }
    hash.addText(picture.path);
    const bw::Rect& r = picture.rect;
    for (float v : {r.origin.x, r.origin.y, r.size.width, r.size.height}) hash.addFloat(v);
}

// The pixels, hashed a word at a time (a torn or damaged file is not shown).
uint64_t pixelsHash(const std::vector<uint32_t>& argb) {
    bw::Hash64 hash;
    for (uint32_t p : argb) hash.add(p);
    return hash.value();
}

// What the board's picture is drawn from, as its fingerprints take it.
struct BoardLook {
    PictureName background, board;
    bw::Vec2 scale;
    std::vector<PictureName> pictures;  // StoredBoard::pictures
    std::vector<StoredToy> toys;

    const PictureName& pictureOf(const StoredToy& toy) const {
        static const PictureName kNone;
        return toy.picture < 0 ? kNone : pictures[size_t(toy.picture)];
    }
};

// prints[n]: what the board's picture holds with toys 1..n drawn: the scenery, the scale, the
// toys' pictures and drop points.
std::vector<uint64_t> boardFingerprints(const BoardLook& look) {
    std::vector<uint64_t> prints(look.toys.size());
    bw::Hash64 hash;
    hash.addText(kKeptBoardFile);
    addPicture(hash, look.background);
    addPicture(hash, look.board);
    hash.addFloat(look.scale.x).addFloat(look.scale.y);
    for (size_t n = 0; n < look.toys.size(); ++n) {
        if (n > 0) {
            const StoredToy& toy = look.toys[n];
            addPicture(hash, look.pictureOf(toy));
            hash.addFloat(toy.at.x).addFloat(toy.at.y);
        }
        prints[n] = hash.value();
    }
    return prints;
}

// The kept picture, when the file is whole: its pixels and how many toys it holds.
std::shared_ptr<bw::PicturePixels> readKeptBoard(uint32_t& toys, uint64_t& fingerprint) {
    const int fd = bw::openDataFile(kKeptBoardFile);
    if (fd < 0) return nullptr;
    KeptBoardHeader header{};
    std::shared_ptr<bw::PicturePixels> kept;
    if (bw::readDataFile(fd, &header, sizeof header) &&
        std::memcmp(header.magic, kKeptBoardMagic, sizeof header.magic) == 0 && header.width > 0 &&
        header.height > 0 && header.width <= kLargestKeptSide &&
        header.height <= kLargestKeptSide &&
        bw::dataFileSize(fd) == sizeof header + size_t(header.width) * header.height * 4) {
        kept = std::make_shared<bw::PicturePixels>();
        kept->width = int(header.width);
        kept->height = int(header.height);
        kept->layout = header.layout;
        kept->argb.resize(size_t(header.width) * header.height);
        if (!bw::readDataFile(fd, kept->argb.data(), kept->argb.size() * 4) ||
            pixelsHash(kept->argb) != header.pixelsHash)
            kept = nullptr;
    }
    bw::closeDataFile(fd);
    toys = header.toys;
    fingerprint = header.fingerprint;
    return kept;
}

void writeKeptBoard(const bw::PicturePixels& pixels, uint32_t toys, uint64_t fingerprint) {
    KeptBoardHeader header{};
    std::memcpy(header.magic, kKeptBoardMagic, sizeof header.magic);
    header.width = uint32_t(pixels.width);
    header.height = uint32_t(pixels.height);
    header.toys = toys;
    header.fingerprint = fingerprint;
    header.layout = pixels.layout;
    header.pixelsHash = pixelsHash(pixels.argb);
    std::vector<uint8_t> bytes(sizeof header + pixels.argb.size() * 4);
    std::memcpy(bytes.data(), &header, sizeof header);
    std::memcpy(bytes.data() + sizeof header, pixels.argb.data(), pixels.argb.size() * 4);
    if (!bw::writeDataFile(kKeptBoardFile, bytes.data(), bytes.size()))
        platformLog(bw::LogLevel::Info, "board", "the board's picture could not be kept");
}

// Starts the board's picture from the kept one when it holds the first of these toys, and has
// it kept when it will hold more. The kept file is read, and the fingerprints worked out, as the
// picture is first drawn: a few milliseconds at thousands of toys that the build need not wait
// for.
void keepBoardPicture(bw::PictureCache* picture, bw::Sprite* background, bw::Sprite* board,
                      StoredBoard stored, std::vector<bool> shown) {
    const size_t count = stored.toys.size() - 1;
    if (!Board_view::keepsPicture || count <= kHiddenToysFrom || !background->getTexture() ||
        !board->getTexture())
        return;
    const CanvasScale canvas = CanvasScale::current();
    BoardLook look{nameOf(background->getTexture()),
                   nameOf(board->getTexture()),
                   bw::Vec2(canvas.x, canvas.y),
                   {},
                   std::move(stored.toys)};
    for (const bw::Texture2D* toyPicture : stored.pictures)
        look.pictures.push_back(nameOf(toyPicture));
    picture->setKeepingWhenDrawn([look = std::move(look), shown = std::move(shown), count] {
        const std::vector<uint64_t> prints = boardFingerprints(look);
        bw::PictureKeeping keeping;
        uint32_t keptToys = 0;
        uint64_t keptPrint = 0;
        std::shared_ptr<bw::PicturePixels> kept = readKeptBoard(keptToys, keptPrint);
        if (kept && keptToys <= count && prints[keptToys] == keptPrint) {
            // The picture's first quads: the background, the board, and the toys it holds that
            // are drawn now (a toy under later ones is in it all the same).
            uint32_t quads = 2;
            for (size_t n = 1; n <= keptToys; ++n)
                quads += shown[n] && look.pictureOf(look.toys[n]).known ? 1 : 0;
            keeping.base = std::move(kept);
            keeping.baseQuads = quads;
        } else {
            keptToys = 0;
        }
        if (!keeping.base || keptToys < count) {
            const uint64_t print = prints[count];
            keeping.keep = [count, print](const bw::PicturePixels& pixels) {
                writeKeptBoard(pixels, uint32_t(count), print);
            };
        }
        return keeping;
    });
}

}  // namespace

bool Board_view::leavesOutHiddenToys = true;
bool Board_view::keepsPicture = true;

bool Board_view::init() {
    if (!initFrame()) return false;
    AdmobHelper::AppLovin_FullAd();
    temp = 1;
    is_trainview_complete = false;
    const CanvasScale canvas = CanvasScale::current();

    minigame::embedTrain(this, Train_board, kTrainZ);
    Train_board->setHiddenBehind(true);

    for (int wagon = 1; wagon <= kTrainWagons; ++wagon)
        storeDelete(stored_key::image_toy_no(wagon));
    train_toy = 0;
    no_of_toys = kOffered;

    // The background, the board and every toy on it stand still: they are drawn once into one
    // picture, which is all a frame draws of them (a board of a year of play holds thousands
    // of toys). It covers the window, and with it the train game behind.
    board_picture = bw::PictureCache::create();
    addChild(board_picture, kBackZ);
    for (const Scenery& piece : kScenery) {
        bw::Node* parent = piece.z == kBoardZ ? static_cast<bw::Node*>(board_picture) : this;
        this->*piece.member =
            minigame::addSprite(parent, piece.image, piece.at, piece.z, canvas.x, canvas.y);
    }

    // Every toy the child has placed so far, at its drop point, but those later toys hide.
    StoredBoard stored = readBoard(_no_of_toy_Board);
    std::vector<bool> shown = toysInSight(stored, bw::Vec2(canvas.x, canvas.y));
    board_toy.assign(1, nullptr);
    for (size_t n = 1; n < stored.toys.size(); ++n) {
        if (!shown[n]) {
            board_toy.push_back(nullptr);
            continue;
        }
        bw::Sprite* toy = bw::Sprite::createWithTexture(stored.pictureOf(stored.toys[n]));
        toy->setPosition(stored.toys[n].at);  // stored as it was dropped, already on the canvas
        toy->setScale(canvas.x, canvas.y);
        board_picture->addChild(toy, kBoardZ);
        board_toy.push_back(toy);
    }

    bg_sprite = minigame::addSprite(board_picture, "Board_view_bg.png", kCentre, kBackZ, canvas.x,
                                    canvas.y);
    // The background is an opaque picture of the whole canvas; without it the train game
    // behind would show through.
    board_picture->setOpaque(bg_sprite->getTexture() != nullptr);
    keepBoardPicture(board_picture, bg_sprite, board, std::move(stored), std::move(shown));
    rate_sprite = minigame::addHiddenSprite(this, "Setting_Rate-Us.png", kBackZ, kProbeScale);
    drag_image = minigame::addHiddenSprite(this, "TrainView_Color_Wagon_5.png", kDragZ);
    addLevelButton();

    for (int i = 1; i <= no_of_toys; ++i) {
        // Two offered toys may show the same picture.
        toy_number[i] = bw::randomOneTo(kToyPictures);
        new_toy[i] = minigame::addSprite(this, toyPicture(toy_number[i]), kCentre, kFrontZ,
                                         canvas.x, canvas.y);
    }
    const std::vector<int> order = minigame::shuffledOrder(no_of_toys);
    for (int j = 0; j < no_of_toys; ++j)
        new_toy[order[j]]->setPosition(canvas.x * (kRowLeft + kRowStep * j), canvas.y * kRowY);

    addTouchListener();
    enableKeyInput();
    startVerticalFit();
    Instructions::attach(
        this, {[] { return std::string("say_board.mp3"); },
               [this](HintWay& way) {
                   // The first toy of the row onto the middle of the board.
                   for (int i = 1; i <= no_of_toys; ++i)
                       if (!way.item || new_toy[i]->getPositionX() < way.item->getPositionX())
                           way.item = new_toy[i];
                   way.to = board->getPosition();
                   way.drag = true;
                   return true;
               }});
    return true;
}

std::vector<const bw::Node*> Board_view::touchableItems() const {
    return {new_toy + 1, new_toy + 1 + no_of_toys};
}

bool Board_view::onTouchBegan(bw::Touch* touch, bw::Event*) {
    const bw::Vec2 p = touchPoint(touch);
    const CanvasScale canvas = CanvasScale::current();
    const float hop = kHop * canvas.y;
    // No early exit: with toys overlapping under the finger the highest index is picked.
    for (int i = 1; i <= no_of_toys; ++i) {
        bw::Sprite* toy = new_toy[i];
        if (!toy->getBoundingBox().containsPoint(p)) continue;
        sound::playTap();
        toy->runAction(bw::Sequence::create(
            bw::Spawn::create(bw::ScaleTo::create(kHopSeconds, kPickScale * canvas.average),
                              bw::JumpBy::create(kHopSeconds, bw::Vec2(0, hop), kHop, 1), nullptr),
            bw::JumpBy::create(kHopSeconds, bw::Vec2(0, -hop), -kHop, 3), nullptr));
        selected_toy = i;
        drag_image->setVisible(true);
        drag_image->setTexture(toy->getTexture());
        drag_image->setPosition(p);
        dragging = true;
    }
    return true;
}

void Board_view::onTouchMoved(bw::Touch* touch, bw::Event*) {
    const bw::Vec2 p = touchPoint(touch);
    if (!dragging) return;
    drag_image->setPosition(p);
    rate_sprite->setPosition(p);
}

void Board_view::onTouchEnded(bw::Touch* touch, bw::Event*) {
    const bw::Vec2 p = touchPoint(touch);
    if (dragging) {
        // The probe only moves with the finger, so a tap without a move tests it where it last
        // stood; the end point in the row (Y 146) keeps such a tap from placing anything.
        const bool placed = rate_sprite->getBoundingBox().intersectsRect(board->getBoundingBox()) &&
                            p.y > kLowestDropY;
        if (placed) {
            placeToy();
        } else {
            dragging = false;
            drag_image->setPosition(kParked);
            drag_image->setVisible(false);
        }
    }
    logPositionLineAndAdvance("board_toy", canvasPoint(touch));
}

void Board_view::placeToy() {
    celebration_x = rate_sprite->getPositionX();
    celebration_y = rate_sprite->getPositionY();
    partice(1);
    set_touch_disable();  // stays off: the scene is replaced 1 s later

    // The toy counts once the store holds all of it (placeBoardToy advances _no_of_toy_Board);
    // one the store could not write is shown until the scene goes and is not counted.
    placeBoardToy(toyPicture(toy_number[selected_toy]), drag_image->getPositionX(),
                  drag_image->getPositionY());

    drag_image->setLocalZOrder(kDragZ);
    dragging = false;
    prefetchScreensAfter(className());  // the train game's pictures, decoded while it waits
    runAction(bw::Sequence::create(bw::DelayTime::create(kHandOverDelay),
                                   bw::CallFunc::create([this] { GoTo_PlayArea(); }), nullptr));
}

void Board_view::GoTo_PlayArea() {
    bw::Director::getInstance()->replaceScene(Train_view::createScene());
}

BW_REGISTER_SCREEN(Board_view);
