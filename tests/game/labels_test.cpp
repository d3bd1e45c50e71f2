// What messages and label items draw: text placed where the world position
// maps to, fading with time (messages) or with the place in the view (labels).
#include "tests/entity_fixture.h"

#include "game/item.h"
#include "game/message.h"
#include "game/wave_script.h"
#include "core/world.h"
#include "render/font.h"

namespace {

// Every printable code is a solid white 4 x 6 block.
struct LabelTest : EntityTest {
    Font block_font;
    Font *saved_font = nullptr;
    void SetUp() override {
        EntityTest::SetUp();
        // The lambda runs once, on the first SetUp, and later tests reuse the same bitmap, so a
        // test must not draw into it or destroy it.
        static Bitmap *block = [] {
            Bitmap *b = create_bitmap(4, 6);
            for (int y = 0; y < 6; y++)
                for (int x = 0; x < 4; x++) putpixel(b, x, y, makecol(255, 255, 255));
            return b;
        }();
        // The space (32) gets a block too, so n printable characters that neither overlap nor
        // leave the screen light n * 4 * 6 pixels.
        for (int c = 0; c < 256; c++) block_font.glyph[c] = c >= 32 && c < 127 ? block : nullptr;
        block_font.line_height = 6;
        // block_font dies with the fixture, so the global pointer must be put back in TearDown or
        // it would be left dangling.
        saved_font = font;
        font = &block_font;
        clear_bitmap(back_buffer);
    }
    void TearDown() override {
        font = saved_font;
        EntityTest::TearDown();
    }
    // Takes the top five bits of a 16-bit pixel, so full red reads 31, not 255.
    static int red_at(int x, int y) { return (getpixel(back_buffer, x, y) >> 11) & 31; }
    // Counts over the whole back buffer, so an exact match also rules out stray, clipped or
    // overlapping glyphs. The buffer has to be cleared before each drawing that is measured.
    static int lit_pixels() {
        int n = 0;
        for (int y = 0; y < back_buffer->h; y++)
            for (int x = 0; x < back_buffer->w; x++) n += getpixel(back_buffer, x, y) != 0;
        return n;
    }
    item_type *add_label(int kind, double x, double index = 0) {
        item_type *item = new item_type();
        item->kind = kind;
        item->x = x;
        item->y = 1.0;
        item->text_index = index;
        add_object(&item_list, item);
        return item;
    }
};

TEST_F(LabelTest, AMessageIsDrawnFromItsLeftEndCentredOnItsHeight) {
    message_type *m = new message_type(0.5, 1.0, 0, 0, "%d", 10);
    add_object(&message_list, m);
    m->update();
    // x 0.5 maps to column 240; the 6-pixel line is centred on row 240.
    EXPECT_GT(red_at(240, 237), 0);
    EXPECT_GT(red_at(247, 242), 0);
    EXPECT_EQ(red_at(239, 237), 0);
    EXPECT_EQ(red_at(248, 237), 0);
    EXPECT_EQ(red_at(240, 236), 0);
    EXPECT_EQ(red_at(240, 243), 0);
    // Two glyphs, "1" and "0", cover columns 240 to 247 and rows 237 to 242: 48 pixels.
    EXPECT_EQ(lit_pixels(), 2 * 4 * 6);
}

TEST_F(LabelTest, AMessageFadesWithItsAge) {
    message_type *m = new message_type(0.5, 1.0, 0, 0, "1");
    add_object(&message_list, m);
    m->update();
    int full = red_at(240, 240);
    clear_bitmap(back_buffer);
    // Half of the 1.5 second life leaves an alpha near 127, and 31 * 127 / 256 is 15; the bounds
    // below leave room for rounding.
    now += 0.75;
    m->update();
    int half = red_at(240, 240);
    EXPECT_EQ(full, 31 * 255 / 256);   // the blend scales by a / 256
    EXPECT_GT(half, 10);
    EXPECT_LT(half, 20);
}

TEST_F(LabelTest, ACheckpointLabelIsAColumnThatFadesAtTheEdges) {
    struct label_case {
        const char *name;
        double x;
        bool drawn;
    } cases[] = {
        {"centre", view_width * 0.5, true},
        {"right edge", view_width, false},
        {"left edge", 0.0, false},
    };
    for (const label_case &c : cases) {
        SCOPED_TRACE(c.name);
        clear_bitmap(back_buffer);
        item_type *label = add_label(100, c.x);
        label->update();
        if (c.drawn) {
            // The column comes from the label's x after update(), so the probe follows the label
            // if the update moves it.
            int sx = screen_x_of(label->x);
            // World y 0.6, 1.0 and 1.4 are rows 48, 240 and 432; 0.2 is off screen.
            for (int row : {48, 240, 432}) EXPECT_GT(red_at(sx, row), 0) << row;
            EXPECT_EQ(lit_pixels(), 3 * 14 * 4 * 6);   // "- checkpoint -" is 14 glyphs
            // sin(pi / 2) * 192 of a full white.
            EXPECT_EQ(red_at(sx, 240), 31 * 192 / 256);
        } else {
            EXPECT_EQ(lit_pixels(), 0);
        }
        remove_object(label);
    }
}

TEST_F(LabelTest, ATextItemShowsItsScriptTextOrNothing) {
    char hi[] = "hi";
    char *saved = wave_texts[0];
    int saved_count = wave_text_count;
    // The table now points at a local array, so the old entry and count go back before the test
    // returns.
    wave_texts[0] = hi;
    wave_text_count = 1;
    add_label(103, view_width * 0.5, 0)->update();
    EXPECT_EQ(lit_pixels(), 3 * 2 * 4 * 6);
    clear_bitmap(back_buffer);
    // With one text in the table, index 1 is just past the end and -1 just before the start; both
    // must draw nothing.
    add_label(103, view_width * 0.5, 1)->update();
    add_label(103, view_width * 0.5, -1)->update();
    EXPECT_EQ(lit_pixels(), 0);
    wave_texts[0] = saved;
    wave_text_count = saved_count;
}

}  // namespace
