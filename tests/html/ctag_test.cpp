/*
 * Checks how a tag object turns raw attribute texts into numbered slots, and how those slots
 * survive being stored. A tag is made for a kind, and each token then lands in the slot of a
 * defined parameter or in an extra slot after them. The slots are written either as a full image
 * of fixed size followed by the values, or as a shorter packed image, and both must load back to
 * the same object. References are taken from a loaded tag or straight from the packed bytes, with
 * the same result expected.
 */
#include "html/ctag.h"

#include "base/bfile.h"
#include "support/sandbox.h"

#include <gtest/gtest.h>

using namespace sl;
using sl::test::Sandbox;
using sl::test::WriteWholeFile;

namespace {

// Tokens go in one at a time and in the order given, which decides which repeat of a name wins and
// which slot an extra gets.
std::unique_ptr<CTag> tagWith(std::int16_t kind, std::initializer_list<const char*> tokens) {
    std::unique_ptr<CTag> tag = MakeTag(kind);
    for (const char* t : tokens) tag->SetParameter(t);
    return tag;
}

// Writes the tag's image to a file and loads it back as a new object.
std::unique_ptr<CTag> roundTrip(const CTag& tag, std::int16_t kind, std::size_t* imageSize = nullptr) {
    Sandbox box;
    std::string path = box.path("image");
    BFile out(path, O_RDWR | O_CREAT | O_TRUNC);
    EXPECT_TRUE(tag.WriteImage(out.handle()));
    // Seeking to the end (2 is SEEK_END) returns the number of bytes written, since the file was
    // emptied on opening.
    if (imageSize) *imageSize = static_cast<std::size_t>(out.seek(0, 2));
    // LoadTag reads from the handle's current position, so without this rewind it would start at
    // the end or just after the image.
    EXPECT_EQ(out.seek(0, 0), 0);
    return LoadTag(kind, out.handle());
}

std::string valueOr(const CTag& tag, int slot, const char* absent = "<absent>") {
    const std::string* v = tag.ParamValue(slot);
    // ParamValue gives a null pointer for an absent slot and an empty string for one that is
    // present without text; the marker keeps the two apart in comparisons.
    return v ? *v : absent;
}

}  // namespace

TEST(TagObjects, TokenValues) {
    // The value begins after the first equals sign, with leading spaces skipped. A quote counts
    // only as the first character of the value: it ends at the next quote of the same kind,
    // dropping what follows, or at the end of the token if none comes. A token with no equals sign
    // gives an empty value.
    const std::pair<const char*, const char*> cases[] = {
        {"href=\"x.htm\"", "x.htm"},
        {"src='a.gif'", "a.gif"},
        {"alt=", ""},
        {"alt=\"\"", ""},
        {"name", ""},
        {"a=\"open", "open"},
        {"a= top", "top"},
        {"a=\"x\"y", "x"},
        {"WRAP=soft", "soft"},
        {"a==b", "=b"},
        // Single quotes are quotes too; the other kind of quote is a character inside.
        {"alt='it\"s'", "it\"s"},
        {"alt=\"it's\"", "it's"},
        {"a='open", "open"},
        {"a=don't", "don't"},
        {"a=''", ""},
    };
    for (const auto& [token, value] : cases) EXPECT_EQ(CTag::TokenValue(token), value) << token;
}

TEST(TagObjects, ImageParametersFlagsAndReferences) {
    auto img = tagWith(kTagImg, {"SRC=\"a.gif\"", "ALT=\"\"", "ISMAP"});
    EXPECT_EQ(valueOr(*img, 0), "a.gif");
    EXPECT_EQ(valueOr(*img, 2), "");  // present and empty
    // A flag such as ISMAP has no value of its own, so its slot holds the parameter's name to show
    // that it is present.
    EXPECT_EQ(valueOr(*img, 10), "ISMAP");
    EXPECT_EQ(valueOr(*img, 1), "<absent>");
    EXPECT_EQ(img->ExtraCount(), 0);
    auto refs = img->TagReferences();
    // ALT has a slot but names no file, so of the three parameters set here only SRC becomes a
    // reference.
    ASSERT_EQ(refs->Count(), 1);
    EXPECT_EQ(refs->Entry(0).description, "SRC");
    EXPECT_EQ(refs->Entry(0).value, "a.gif");
    EXPECT_EQ(refs->Entry(0).kind, kTagImg);
    // The tag was built from tokens and not read from a page, so its reference has position 0.
    EXPECT_EQ(refs->Entry(0).position, 0);

    auto quoted = tagWith(kTagImg, {"src='a.gif'", "lowsrc=low.gif", "dynsrc="});
    auto qrefs = quoted->TagReferences();
    ASSERT_EQ(qrefs->Count(), 2);  // an empty DYNSRC is no reference
    EXPECT_EQ(qrefs->Entry(0).value, "a.gif");
    EXPECT_EQ(qrefs->Entry(1).description, "LOWSRC");

    auto base = tagWith(kTagBase, {"HREF=http://x.org/"});
    auto brefs = base->TagReferences();
    ASSERT_EQ(brefs->Count(), 1);
    EXPECT_EQ(brefs->Entry(0).description, "HREF");
}

TEST(TagObjects, MatchingNamesRepeatsAndExtras) {
    auto a = tagWith(kTagA, {"HREF=one.htm", "href=\"two.htm\""});
    // Names match without regard to case, and a later repeat replaces the earlier value.
    EXPECT_EQ(valueOr(*a, 0), "two.htm");

    auto table = tagWith(kTagTable, {"BORDERCOLOR=red", "BORDER=2", "WRAP=soft", "x=\"a b\""});
    // Names must match in full: BORDERCOLOR is given first, yet it does not land in the slot of
    // BORDER.
    EXPECT_EQ(valueOr(*table, 2), "2");  // BORDER
    EXPECT_EQ(valueOr(*table, 39), "red");  // BORDERCOLOR, the last of the cell colours
    EXPECT_EQ(table->ExtraCount(), 2);
    // TABLE's own parameters fill slots 0 to 43, so extras begin at 44. An extra keeps its whole
    // token as the value, quotes included, and its slot name stays empty.
    EXPECT_EQ(valueOr(*table, 44), "WRAP=soft");
    EXPECT_EQ(valueOr(*table, 45), "x=\"a b\"");
    EXPECT_TRUE(table->Slot(44).name.empty());

    auto td = tagWith(kTagTd, {"nowrap"});
    // The flag was given in lower case; the slot holds the spelling of the definition.
    EXPECT_EQ(valueOr(*td, 5), "NOWRAP");
}

TEST(TagObjects, ThirtyExtrasFillSixtyFourSlots) {
    auto img = MakeTag(kTagImg);
    for (int i = 0; i < 30; ++i) img->SetParameter("X" + std::to_string(i) + "=1");
    // IMG defines 40 parameters, which leaves 64 - 40 = 24 slots for extras. X0 to X22 take slots
    // 40 to 62 and X23 takes 63; each later one overwrites slot 63, so X29 is what remains there.
    EXPECT_EQ(img->ExtraCount(), 24);
    EXPECT_EQ(img->UsedSlots(), 64);
    EXPECT_EQ(valueOr(*img, 40), "X0=1");
    EXPECT_EQ(valueOr(*img, 62), "X22=1");
    EXPECT_EQ(valueOr(*img, 63), "X29=1");
    // An index one past the last slot gives null, as an absent parameter does.
    EXPECT_EQ(img->ParamValue(64), nullptr);
    auto back = roundTrip(*img, kTagImg);
    EXPECT_EQ(back->ExtraCount(), 24);
    EXPECT_EQ(valueOr(*back, 63), "X29=1");
}

TEST(TagObjects, StoredImageRoundTrip) {
    auto img = tagWith(kTagImg, {"SRC=\"a.gif\"", "ALT=\"\"", "ISMAP", "WRAP=soft"});
    std::size_t size = 0;
    auto back = roundTrip(*img, kTagImg, &size);
    // The fixed part is 2762 bytes, and the values follow it without terminators: a.gif (5), the
    // empty ALT (0), ISMAP (5) and WRAP=soft (9).
    EXPECT_EQ(size, 2762u + 5 + 0 + 5 + 9);
    EXPECT_EQ(back->Kind(), kTagImg);
    EXPECT_EQ(valueOr(*back, 0), "a.gif");
    // Absent and present-but-empty must stay different after loading: slot 1 was never set, slot 2
    // was set to nothing.
    EXPECT_EQ(valueOr(*back, 1), "<absent>");
    EXPECT_EQ(valueOr(*back, 2), "");
    EXPECT_EQ(valueOr(*back, 10), "ISMAP");
    EXPECT_EQ(valueOr(*back, 40), "WRAP=soft");
    EXPECT_EQ(back->Slot(11).name.str(), "TITLE");

    CText text("Home page");
    auto textBack = roundTrip(text, kTagText, &size);
    EXPECT_EQ(size, 2762u + 9);
    EXPECT_EQ(static_cast<CText&>(*textBack).Text(), "Home page");
    auto emptyBack = roundTrip(CComment(""), kTagComment, &size);
    EXPECT_EQ(size, 2762u);
    // An empty comment stores no value at all, so slot 0 comes back absent, unlike the empty ALT
    // above.
    EXPECT_EQ(emptyBack->ParamValue(0), nullptr);

    // The reader's direct image of a text equals the object's own.
    for (const char* t : {"", "x", "-- note --"}) {
        std::vector<std::uint8_t> fromObject, direct;
        CText(t).AppendImage(fromObject);
        // The static function builds the image without making an object; it must give the same
        // bytes, since either way of writing has to be loadable by the same code.
        CTag::AppendTextImage(direct, kTagText, t);
        EXPECT_EQ(fromObject, direct) << t;
    }
}

TEST(TagObjects, ImageLayout) {
    auto base = tagWith(kTagBase, {"HREF=x.htm"});
    std::vector<std::uint8_t> image;
    base->AppendImage(image);
    ASSERT_EQ(image.size(), 2762u + 5);
    // Numbers are stored low byte first, so checking the first byte of a field is enough for these
    // small values.
    EXPECT_EQ(image[0], 17);  // kind
    EXPECT_EQ(image[2], 0);  // extra count
    // Slot 0 at offset 4: kind 17, "HREF", family 2, reference, takes a value, length 5, present.
    EXPECT_EQ(image[4], 17);
    // A slot takes 43 bytes. Its name starts 2 bytes in, after the kind, and has room up to byte
    // 34, where the family is.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&image[6])), "HREF");
    EXPECT_EQ(image[4 + 34], 2);
    EXPECT_EQ(image[4 + 35], 1);
    EXPECT_EQ(image[4 + 36], 1);
    EXPECT_EQ(image[4 + 37], 5);
    EXPECT_EQ(image[4 + 39], 1);
    // Slot 1 (TARGET) is absent; slot 2 is unused and zero.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&image[4 + 43 + 2])), "TARGET");
    EXPECT_EQ(image[4 + 43 + 39], 0);
    // Slot 2 starts at 4 + 2 * 43 = 90, and from there to the end of the fixed part everything is
    // zero.
    for (std::size_t i = 4 + 86; i < 2762; ++i) ASSERT_EQ(image[i], 0) << i;
    EXPECT_EQ(std::string(image.begin() + 2762, image.end()), "x.htm");
}

TEST(TagObjects, ShortImagesLoadWhatIsThere) {
    auto a = tagWith(kTagA, {"HREF=x.htm", "NAME=top"});
    std::vector<std::uint8_t> image;
    a->AppendImage(image);
    // The cuts fall before the first byte, inside the 4-byte head, inside the third slot, right
    // after the fixed part, and one byte before the end of the last value.
    for (std::size_t cut : {std::size_t{0}, std::size_t{3}, std::size_t{100}, std::size_t{2762}, image.size() - 1}) {
        Sandbox box;
        std::string path = box.path("cut");
        WriteWholeFile(path, std::string(image.begin(), image.begin() + static_cast<long>(cut)));
        BFile f(path, O_RDONLY);
        auto tag = MakeTag(kTagA);
        EXPECT_FALSE(tag->LoadImage(f.handle())) << cut;
        // The values are x.htm and top, so the missing byte belongs to top. Loading reports
        // failure but keeps the value that was complete, and the incomplete one counts as absent.
        if (cut == image.size() - 1) {
            EXPECT_EQ(valueOr(*tag, 0), "x.htm");  // the first value was complete
            EXPECT_EQ(tag->ParamValue(1), nullptr);
        }
    }
}

TEST(TagObjects, PackedImagesRebuildTheSameObject) {
    std::vector<std::unique_ptr<CTag>> tags;
    tags.push_back(tagWith(kTagImg, {"SRC=\"a.gif\"", "ALT=\"\"", "ISMAP", "WRAP=soft"}));
    tags.push_back(tagWith(kTagTable, {"BORDERCOLOR=red"}));
    tags.push_back(tagWith(kTagBody, {"BACKGROUND=\"\"", "TEXT=red", "x=1", "y"}));
    tags.push_back(tagWith(kTagA, {"y", "HREF=\"b.htm\"", "onclick=go()"}));
    tags.push_back(std::make_unique<CText>("text"));
    tags.push_back(std::make_unique<CComment>(""));
    auto many = MakeTag(kTagA);
    // Slot 23 of A is still a defined parameter, so at most 40 slots are left, and 50 extras run
    // past them into the last slot.
    for (int i = 0; i < 50; ++i) many->SetParameter("x" + std::to_string(i));
    tags.push_back(std::move(many));
    // A stored image whose slots differ from the definitions still packs exactly.
    {
        std::vector<std::uint8_t> odd;
        tagWith(kTagBase, {"HREF=x"})->AppendImage(odd);
        // Byte 6 is the first letter of the name in slot 0, so HREF becomes ZREF and the slot no
        // longer agrees with the definition for its kind.
        odd[6] = 'Z';
        Sandbox box;
        WriteWholeFile(box.path("odd"), std::string(odd.begin(), odd.end()));
        BFile f(box.path("odd"), O_RDONLY);
        tags.push_back(LoadTag(kTagBase, f.handle()));
    }
    for (const auto& tag : tags) {
        std::vector<std::uint8_t> packed, full, again;
        tag->AppendPackedImage(packed);
        tag->AppendImage(full);
        // The altered tag was pushed last and is left out here: only tags that agree with their
        // definitions are required to pack smaller.
        if (&tag != &tags.back()) {
            EXPECT_LT(packed.size(), full.size());
        }
        auto back = MakeTag(tag->Definitions().kind());
        ASSERT_TRUE(back->LoadPacked(packed.data(), packed.size())) << tag->Kind();
        // Expanding the reloaded tag to a full image compares all of its slots at once, byte for
        // byte.
        back->AppendImage(again);
        EXPECT_EQ(again, full) << tag->Kind();

        // Its references read in place are the ones the loaded object gives.
        std::vector<std::string> want, got;
        std::unique_ptr<CRefList> refs = back->TagReferences();
        for (const CRef& r : *refs) want.push_back(r.description + "=" + r.value);
        std::array<CTag::PackedRef, CTag::kSlots> found;
        // This object is never loaded. It reads the references from the bytes handed to it, and
        // returns their count, or -1 when the bytes are not a whole image.
        auto reader = MakeTag(tag->Definitions().kind());
        int count = reader->PackedReferences(packed.data(), packed.size(), found);
        ASSERT_GE(count, 0) << tag->Kind();
        for (int i = 0; i < count; ++i) got.push_back(std::string(found[i].name) + "=" + std::string(found[i].value));
        EXPECT_EQ(got, want) << tag->Kind();

        // This load fails on purpose and reuses the loaded object, so it has to come after its
        // image and references were taken.
        EXPECT_FALSE(back->LoadPacked(packed.data(), packed.size() - 1));
        EXPECT_EQ(reader->PackedReferences(packed.data(), packed.size() - 1, found), -1);
        // A length field that promises more than the image holds.
        std::vector<std::uint8_t> cut(packed.begin(), packed.end() - 1);
        cut[0] = static_cast<std::uint8_t>(cut[0] - 1);
        // Either answer is allowed here; what matters is that both readers agree on whether the
        // shortened bytes are acceptable.
        EXPECT_EQ(reader->PackedReferences(cut.data(), cut.size(), found) < 0,
                  !back->LoadPacked(cut.data(), cut.size()))
            << tag->Kind();
    }
    // The references found, for the tags that have some.
    std::vector<std::uint8_t> img, anchor;
    // Indexes 0 and 3 are the IMG and the second A-style entry by the order of the pushes above,
    // so a new tag belongs after them.
    tags[0]->AppendPackedImage(img);
    tags[3]->AppendPackedImage(anchor);
    std::array<CTag::PackedRef, CTag::kSlots> found;
    ASSERT_EQ(MakeTag(kTagImg)->PackedReferences(img.data(), img.size(), found), 1);
    EXPECT_EQ(found[0].name, "SRC");
    EXPECT_EQ(found[0].value, "a.gif");
    // The unknown token y comes before HREF in this tag and must not disturb the search for it.
    ASSERT_EQ(MakeTag(kTagA)->PackedReferences(anchor.data(), anchor.size(), found), 1);
    EXPECT_EQ(found[0].name, "HREF");
    EXPECT_EQ(found[0].value, "b.htm");
}
