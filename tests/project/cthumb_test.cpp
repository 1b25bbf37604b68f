// Thumbnails and the thumbnail cache on real images in a private directory.
#include "base/paths.h"
#include "project/cgfx.h"
#include "project/cthumb.h"
#include "project/thumb_batch.h"
#include "project_fixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <utime.h>

using namespace sl;
using namespace sl::test;

namespace {

std::string image(const std::string& name) { return std::string(SITELOOM_FIXTURES) + "/images/" + name; }

// A directory with copies of a few fixture pictures.
struct Pictures {
    Sandbox box;
    std::string copy(const std::string& name) { return box.write(name, ReadWholeFile(image(name))); }
    // CThumb is given just the picture's path, so the cache has to lie in the picture's own
    // directory under this name.
    std::string cache() const { return box.path("korbinet.thm"); }
};

// Sets the access and the modification time alike. The result is ignored, so a wrong path shows up
// only in the checks that follow.
void setTime(const std::string& path, std::time_t t) {
    utimbuf b{t, t};
    ::utime(path.c_str(), &b);
}

// Reads two bytes, low byte first, whatever the byte order of the machine. The casts keep a byte
// above 127 from being sign-extended and spoiling the high half. Both s[at] and s[at + 1] must lie
// inside the string.
std::uint16_t u16(const std::string& s, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(s[at]) | (static_cast<unsigned char>(s[at + 1]) << 8));
}
// The low half comes first: the bytes 36 04 00 00 (hex) give 0x0436, which is 1078. Reading byte
// by byte also works at the odd offsets in the index record.
std::uint32_t u32(const std::string& s, std::size_t at) {
    return u16(s, at) | (static_cast<std::uint32_t>(u16(s, at + 2)) << 16);
}

}  // namespace

TEST(CThumb, MakeWritesTheCacheLayout) {
    Pictures p;
    const std::string jpg = p.copy("rgb24_300x150.jpg");
    // A fixed time gives the record's time field a known value to compare with.
    setTime(jpg, 1500000000);
    CThumb t(jpg);
    EXPECT_FALSE(t.HeaderValid());
    // There is no cache yet, so the look-up has to fail before Make creates one.
    EXPECT_FALSE(t.Find(82, 82));
    ASSERT_TRUE(t.Make(82, 82));
    const std::string c = ReadWholeFile(p.cache());
    // Header: version 7, one record, the index after the one block.
    EXPECT_EQ(u16(c, 0), 7);
    EXPECT_EQ(u16(c, 2), 1);
    // The index has no fixed place; its offset is kept in the file header and moves back as blocks
    // are added.
    const std::uint32_t index = u32(c, 4);
    // Block at 8: "BM", 14, 0, interlace flag, pixel offset; then the DIB header of 82 x 41 at 8 bits.
    EXPECT_EQ(c.substr(8, 2), "BM");
    EXPECT_EQ(u32(c, 10), 14u);
    EXPECT_EQ(u16(c, 14), 0);
    EXPECT_EQ(u16(c, 16), 0);
    // The offset counts from the start of the block, not of the file: 14 + 40 + 1024 = 1078.
    EXPECT_EQ(u32(c, 18), 14u + 40u + 256u * 4u);
    EXPECT_EQ(u32(c, 22), 40u);
    EXPECT_EQ(u32(c, 26), 82u);
    EXPECT_EQ(u32(c, 30), 41u);
    EXPECT_EQ(u16(c, 36), 8);
    const std::uint32_t image = u32(c, 42);
    // Rows are padded to a multiple of four bytes, so 82 pixels take 84 bytes and 41 rows take
    // 3444.
    EXPECT_EQ(image, 84u * 41u);
    // With one block the sum is 8 + 14 + 40 + 1024 + 3444 = 4530, and the index follows without a
    // gap.
    EXPECT_EQ(index, 8u + 14u + 40u + 1024u + image);
    // The record: path, block offset, size value, width, height, colours, box, time, 0.
    ASSERT_EQ(c.size(), index + 291u);
    // The path field takes 261 bytes and ends at its first zero byte, where the std::string
    // constructor stops. The numbers after it are packed without alignment.
    EXPECT_EQ(std::string(c.c_str() + index), jpg);
    EXPECT_EQ(u32(c, index + 261), 8u);
    EXPECT_EQ(u32(c, index + 265), static_cast<std::uint32_t>(FileSize(jpg)));
    // These are the dimensions of the picture itself; those of the thumbnail stand in the block's
    // DIB header.
    EXPECT_EQ(u32(c, index + 269), 300u);
    EXPECT_EQ(u32(c, index + 273), 150u);
    EXPECT_EQ(u32(c, index + 277), 256u);
    EXPECT_EQ(u16(c, index + 281), 82);
    EXPECT_EQ(u16(c, index + 283), 82);
    EXPECT_EQ(u32(c, index + 285), 1500000000u);
    EXPECT_EQ(u16(c, index + 289), 0);
}

TEST(CThumb, LargeAndMediumBoxesHaveSeparateRecords) {
    Pictures p;
    const std::string gif = p.copy("pal8_300x150.gif");
    ASSERT_TRUE(CThumb(gif).Make(82, 82));
    // Both records carry the same path and share one cache, so the box has to be part of the key.
    ASSERT_TRUE(CThumb(gif).Make(62, 62));
    struct Case {
        int box, w, h;
    };
    for (const Case& c : {Case{82, 82, 41}, Case{62, 62, 31}}) {
        SCOPED_TRACE(c.box);
        CThumb t(gif);
        ASSERT_TRUE(t.Find(c.box, c.box));
        // No record has a box of 1 x 1. The answer is true because the object keeps the result of
        // its first Find; looking for another box takes a new CThumb.
        EXPECT_TRUE(t.Find(1, 1));  // the first answer stands
        EXPECT_FALSE(t.IsStale());
        ASSERT_TRUE(t.Load(true));
        EXPECT_EQ(t.Header().width, c.w);
        EXPECT_EQ(t.Header().height, c.h);
        EXPECT_EQ(t.Width(), 300);
        EXPECT_EQ(t.Height(), 150);
        EXPECT_EQ(t.Colours(), 64);
        EXPECT_TRUE(t.PixelsLoaded());
        // The pixels are those of the scaled picture.
        CGfx g(gif, true);
        // Repeating the scaling directly from the picture gives the reference for the cached
        // pixels and colours.
        ASSERT_TRUE(g.FitInto(c.box, c.box));
        EXPECT_EQ(t.Bits(), g.Bits());
        EXPECT_EQ(t.dib().colours, g.dib().colours);
    }
    CThumb other(gif);
    // The box must match exactly; a cached 62 or 82 is no substitute for 50.
    EXPECT_FALSE(other.Find(50, 50));
    // Paths are compared byte for byte: the name in capitals is another file.
    EXPECT_FALSE(CThumb(p.box.dir() + "PAL8_300X150.GIF").Find(82, 82));
}

TEST(CThumb, PicturesWhoseNamesDifferInCaseKeepTheirOwnThumbnails) {
    Pictures p;
    // The two pictures have different sizes, so a mix-up shows in the dimensions. The test needs a
    // file system that tells capitals from small letters, or the second write would replace the
    // first file.
    const std::string upper = p.box.write("A.gif", ReadWholeFile(image("bw1_60x40.gif")));
    const std::string lower = p.box.write("a.gif", ReadWholeFile(image("pal8_300x150.gif")));
    ThumbBatch batch(82);
    batch.Add(lower);
    ASSERT_EQ(batch.MakeAll(), 1);
    // Nothing has been added to this batch, so what it knows about the pictures comes from the
    // cache the first batch wrote.
    ThumbBatch after(82);
    EXPECT_TRUE(after.HasCurrent(lower));
    EXPECT_FALSE(after.HasCurrent(upper));
    CThumb missing(upper);
    EXPECT_FALSE(missing.Find(82, 82));
    // Adding the second record must not displace the first, which the loop below checks by loading
    // both.
    ASSERT_TRUE(CThumb(upper).Make(82, 82));
    struct Case {
        std::string path;
        int width, height;
    } cases[] = {{upper, 60, 40}, {lower, 82, 41}};
    for (const Case& c : cases) {
        CThumb t(c.path);
        ASSERT_TRUE(t.Find(82, 82)) << c.path;
        ASSERT_TRUE(t.Load(true)) << c.path;
        EXPECT_EQ(t.Header().width, c.width) << c.path;
        EXPECT_EQ(t.Header().height, c.height) << c.path;
    }
}

TEST(CThumb, ATouchedImageIsStaleAndTheNewRecordIsFoundFirst) {
    Pictures p;
    const std::string png = p.copy("rgb24_60x40.png");
    setTime(png, 1500000000);
    ASSERT_TRUE(CThumb(png).Make(82, 82));
    // The content and size stay the same, so the time alone has to make the record stale.
    setTime(png, 1500000100);
    CThumb stale(png);
    ASSERT_TRUE(stale.Find(82, 82));
    EXPECT_TRUE(stale.IsStale());
    // Taken before Make, so that it names the old block.
    const std::int32_t oldBlock = stale.record().blockOffset;
    ASSERT_TRUE(stale.Make(82, 82));
    CThumb fresh(png);
    ASSERT_TRUE(fresh.Find(82, 82));
    EXPECT_FALSE(fresh.IsStale());
    // Make appends instead of overwriting, which puts the new block further back in the file. The
    // look-up must nevertheless prefer the new record.
    EXPECT_GT(fresh.record().blockOffset, oldBlock);
    EXPECT_EQ(u16(ReadWholeFile(p.cache()), 2), 2);  // the old record stays behind it
    // An image that is gone makes its thumbnail stale too.
    ::unlink(png.c_str());
    CThumb gone(png);
    // The look-up goes by path and box and does not need the picture to exist; only the stale
    // check notices that it is gone.
    ASSERT_TRUE(gone.Find(82, 82));
    EXPECT_TRUE(gone.IsStale());
}

TEST(CThumb, ForeignAndDamagedCachesAreReplaced) {
    for (const char* name : {"version6.thm", "index_past_end.thm", "block_past_index.thm"}) {
        SCOPED_TRACE(name);
        Pictures p;
        const std::string bmp = p.copy("pal4_60x40.bmp");
        p.box.write("korbinet.thm", ReadWholeFile(ProjectFixture(name)));
        CThumb t(bmp);
        EXPECT_FALSE(t.Find(82, 82));
        // Make must start a new cache here, not append to one it cannot read; the count of 1 below
        // proves it.
        ASSERT_TRUE(t.Make(82, 82));
        const std::string c = ReadWholeFile(p.cache());
        EXPECT_EQ(u16(c, 0), 7);
        EXPECT_EQ(u16(c, 2), 1);  // the old contents are gone
        CThumb again(bmp);
        ASSERT_TRUE(again.Find(82, 82));
        EXPECT_TRUE(again.Load(true));
    }
    // Truncated anywhere, a good cache is never trusted past its end.
    Pictures p;
    const std::string gif = p.copy("bw1_60x40.gif");
    ASSERT_TRUE(CThumb(gif).Make(82, 82));
    const std::string whole = ReadWholeFile(p.cache());
    // The index is at the end, so each cut takes away at least part of the only record. The first
    // round leaves an empty file, and steps of seven reach the header, the block and the index
    // without trying each length.
    for (std::size_t cut = 0; cut < whole.size(); cut += 7) {
        WriteWholeFile(p.cache(), whole.substr(0, cut));
        CThumb t(gif);
        if (t.Find(82, 82)) {
            ADD_FAILURE() << "found in a cache cut at " << cut;
        }
    }
    // A block header that lies is refused at Load.
    std::string lying = whole;
    // Offset 8 holds the "B" of the block's "BM". The file header and the index stay intact, so
    // Find still succeeds and the damage shows only when Load reads the block.
    lying[8] = 'X';
    WriteWholeFile(p.cache(), lying);
    CThumb t(gif);
    ASSERT_TRUE(t.Find(82, 82));
    EXPECT_FALSE(t.Load(true));
    EXPECT_FALSE(t.PixelsLoaded());
}

TEST(CThumb, ManyThumbnailsWithOneIndexWriteGiveTheSameBytes) {
    Pictures p;
    const std::vector<std::string> files = {p.copy("pal8_300x150.gif"), p.copy("rgb24_300x150.jpg"),
                                            p.copy("bw1_60x40.bmp"), p.copy("adam7_150x300.png")};
    // Each of these calls leaves a complete cache behind, with its index written again after the
    // new block.
    for (const std::string& f : files) ASSERT_TRUE(CThumb(f).Make(82, 82));
    const std::string oneByOne = ReadWholeFile(p.cache());
    ::unlink(p.cache().c_str());
    {
        // The files are added in the same order as before, since the order decides the offsets and
        // the sequence of records.
        ThumbCacheWriter writer(p.cache());
        for (const std::string& f : files) ASSERT_TRUE(CThumb(f).Make(82, 82, writer));
        // The index must be written before the cache is read back; calling Finish here also lets
        // its result be checked.
        ASSERT_TRUE(writer.Finish());
    }
    EXPECT_EQ(ReadWholeFile(p.cache()), oneByOne);
    // Appending to an existing cache the same way.
    const std::string more = p.copy("grey8_60x40.jpg");
    ASSERT_TRUE(CThumb(more).Make(62, 62));
    const std::string appendedOne = ReadWholeFile(p.cache());
    // Puts back the cache of four pictures, so both ways of appending start from the same bytes.
    WriteWholeFile(p.cache(), oneByOne);
    {
        ThumbCacheWriter writer(p.cache());
        ASSERT_TRUE(CThumb(more).Make(62, 62, writer));
    }  // the writer finishes when it goes
    EXPECT_EQ(ReadWholeFile(p.cache()), appendedOne);
}

TEST(CThumb, WithoutAWritableCacheTheImageStillDescribesItself) {
    Pictures p;
    const std::string jpg = p.copy("progressive_150x300.jpg");
    // A directory in the cache's place stops writing even for a superuser, whom permission bits
    // would not hold back.
    ASSERT_EQ(::mkdir(p.cache().c_str(), 0755), 0);  // nothing can be written there
    CThumb t(jpg);
    EXPECT_FALSE(t.Make(82, 82));
    // The values come from the picture file itself, so the failed Make does not matter, and no
    // pixels are loaded for them.
    ASSERT_TRUE(t.InfoFromImage());
    EXPECT_EQ(t.Width(), 150);
    EXPECT_EQ(t.Height(), 300);
    EXPECT_EQ(t.Colours(), 256);
    EXPECT_TRUE(t.Interlaced());
    EXPECT_FALSE(t.PixelsLoaded());
}

TEST(CThumb, ThumbnailForAProjectEntry) {
    ProjectWorld w;
    w.config->values().thumbHeight = 70;  // box 62
    struct Case {
        bool automatic, drawing, picture, made;
    };
    // A thumbnail is made only when the setting is on and the caller is drawing. With either
    // missing, nothing is written and no pixels are loaded.
    const Case cases[] = {
        {true, true, true, true},
        {true, false, false, false},
        {false, true, false, false},
    };
    for (const Case& c : cases) {
        // A new directory for each case keeps a cache made by one from answering the next.
        Pictures p;
        const std::string gif = p.copy("pal8_300x150.gif");
        w.config->values().autoThumbnails = c.automatic ? 1 : 0;
        CThumb t(gif);
        EXPECT_EQ(EntryThumbnail(*w.config, c.drawing, t), c.picture ? 1 : 0);
        EXPECT_EQ(t.PixelsLoaded(), c.picture);
        EXPECT_EQ(FileExists(p.cache()), c.made);
        EXPECT_EQ(t.Width(), 300);  // the description is there either way
        if (c.made) {
            EXPECT_EQ(t.Header().width, 62);
        }
        // Once made, a later look-up finds it without drawing.
        if (c.made) {
            CThumb later(gif);
            // Without drawing, the second case above got 0; here the record exists, so the same
            // call succeeds and still leaves the pixels unloaded.
            EXPECT_TRUE(EntryThumbnail(*w.config, false, later));
            EXPECT_FALSE(later.PixelsLoaded());
        }
    }
}
