/*
 * Draws the pages of a laid-out report into a PDF through cairo and streams the bytes into a
 * replacement file. Fonts first resolves the styles to font files and metrics; write then opens
 * the surface, has Writer draw the pages and adds the bookmarks before finishing. Writer works in
 * millimetres and gathers text of one font and colour into a run, which must be flushed before
 * other drawing or a state change. Bytes come back through writeToFile, and a failure is kept in
 * Destination until cairo has returned. Font matches and unhinted faces are cached for the process
 * behind mutexes.
 */
#include "platform/report/CairoPdfDevice.h"

#include "platform/files/ReplacementFile.h"
#include "platform/report/ReportError.h"
#include "platform/report/TextMetrics.h"
#include "platform/report/TrueTypeHinting.h"

#include <QFile>
#include <algorithm>
#include <array>
#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>

namespace report {

namespace {

// The layout is in millimetres and cairo's PDF surface in points: 210 mm comes to 595.28 points.
constexpr double kPointsPerMillimetre = 72.0 / 25.4;
constexpr double kMillimetresPerPoint = 25.4 / 72.0;
// The thinnest line drawn, as the other devices do: half a pixel at 1200 dpi.
constexpr double kThinnestLine = 0.5 * 25.4 / 1200.0;

// cairo counts references to surfaces, contexts and fonts: their deleters drop the one reference
// the pointer owns, and the object lives on while cairo still holds another.
struct SurfaceDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextDeleter {
    void operator()(cairo_t* c) const { cairo_destroy(c); }
};
struct ScaledFontDeleter {
    void operator()(cairo_scaled_font_t* f) const { cairo_scaled_font_destroy(f); }
};
struct FontFaceDeleter {
    void operator()(cairo_font_face_t* f) const { cairo_font_face_destroy(f); }
};
struct FontOptionsDeleter {
    void operator()(cairo_font_options_t* o) const { cairo_font_options_destroy(o); }
};
struct PatternDeleter {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using SurfacePtr = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;
using ContextPtr = std::unique_ptr<cairo_t, ContextDeleter>;
using ScaledFontPtr = std::unique_ptr<cairo_scaled_font_t, ScaledFontDeleter>;
using FontFacePtr = std::unique_ptr<cairo_font_face_t, FontFaceDeleter>;
using FontOptionsPtr = std::unique_ptr<cairo_font_options_t, FontOptionsDeleter>;
using PatternPtr = std::unique_ptr<FcPattern, PatternDeleter>;

// The PDF stream's destination: the first failure's cause is kept for the message, since cairo
// reports only that a write failed.
// cairo hands over the file in many small pieces: they are gathered into larger writes.
struct Destination {
    files::ReplacementFile& file;
    QString cause;
    std::string pending;

    static constexpr std::size_t kWriteSize = 1 << 16;

    // The error is caught here because flush also runs inside cairo's write callback, and an
    // exception must not pass through cairo's C frames. The first cause is kept, and the gathered
    // bytes are dropped on failure as well.
    bool flush() {
        try {
            file.Write(pending.data(), qint64(pending.size()));
            pending.clear();
            return true;
        } catch (const files::FileError& error) {
            if (cause.isEmpty()) {
                cause = error.Cause();
            }
            pending.clear();
            return false;
        }
    }
};

[[noreturn]] void fail(const QString& fileName, const QString& cause) {
    throw EReportError(QStringLiteral("Não foi possível gravar o arquivo PDF %1: %2")
                           .arg(fileName, cause)
                           .toStdString());
}

cairo_status_t writeToFile(void* closure, const unsigned char* data, unsigned int length) {
    auto* destination = static_cast<Destination*>(closure);
    // After a failure further pieces are refused at once, as cairo may still offer some while the
    // surface is finished or destroyed.
    if (!destination->cause.isEmpty()) {
        return CAIRO_STATUS_WRITE_ERROR;
    }
    destination->pending.append(reinterpret_cast<const char*>(data), length);
    // With 65000 bytes pending, a piece of 1000 makes 66000 and passes the limit of 65536, so all
    // of it goes out in one write; a shorter rest waits for the flush at the end of
    // CairoPdfDevice::write.
    if (destination->pending.size() >= Destination::kWriteSize && !destination->flush()) {
        return CAIRO_STATUS_WRITE_ERROR;
    }
    return CAIRO_STATUS_SUCCESS;
}

// fontconfig's match of a layout style, looked up once per process: a file split into many
// PDFs asks for the same few styles in every one of them.
struct FontFile {
    std::string file;
    int index = 0;
};

FontFile matchFile(const ReportFont& font) {
    static std::mutex mutex;
    static std::map<std::tuple<QString, bool, bool>, FontFile> matched;
    // The lock is held through the lookup, so two threads asking for a new style do not both
    // search. A style without a file throws before anything is stored, and the next call tries
    // again.
    const std::lock_guard<std::mutex> lock(mutex);
    const auto key = std::make_tuple(font.family, font.bold, font.italic);
    const auto found = matched.find(key);
    if (found != matched.end()) {
        return found->second;
    }
    PatternPtr wanted(FcPatternCreate());
    const QByteArray family = TextMetrics::mappedFamily(font.family).toUtf8();
    FcPatternAddString(wanted.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.data()));
    FcPatternAddInteger(wanted.get(), FC_WEIGHT, font.bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(wanted.get(), FC_SLANT, font.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcConfigSubstitute(nullptr, wanted.get(), FcMatchPattern);
    FcDefaultSubstitute(wanted.get());
    FcResult result = FcResultNoMatch;
    PatternPtr match(FcFontMatch(nullptr, wanted.get(), &result));
    FcChar8* file = nullptr;
    int index = 0;
    if (!match || FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch) {
        throw EReportError(QStringLiteral("No font file for %1").arg(font.family).toStdString());
    }
    FcPatternGetInteger(match.get(), FC_INDEX, 0, &index);
    // The file name belongs to the match pattern, so it is copied into the map before match is
    // released.
    return matched[key] = FontFile{reinterpret_cast<const char*>(file), index};
}

// A font file without its hinting, loaded once per process and shared by every file drawn, on
// any thread (cairo locks the FreeType face while it uses it). Null when the file is not a
// TrueType font that can be read: the file is then handed to cairo as it is.
cairo_font_face_t* unhintedFace(const std::string& file, int index) {
    // The face is built below as number 0 of the file's data, so another face of a collection
    // takes the fallback in faceOf.
    if (index != 0) {
        return nullptr;
    }
    struct Loaded {
        QByteArray data; // FreeType reads the face from it while the face lives
        FontFacePtr face;
    };
    struct Faces {
        FT_Library library = nullptr;
        std::map<std::string, Loaded> byFile;
        Faces() {
            if (FT_Init_FreeType(&library) != 0) {
                library = nullptr;
            }
        }
        // Lives as long as the process: cairo's caches may hold the faces until it ends.
    };
    static std::mutex mutex;
    static Faces& faces = *new Faces;
    const std::lock_guard<std::mutex> lock(mutex);
    const auto found = faces.byFile.find(file);
    if (found != faces.byFile.end()) {
        return found->second.face.get();
    }
    // The entry is made before loading, so a file that fails stays on record with a null face and
    // is not read again. References into a std::map survive later inserts, and the pointer
    // returned is borrowed from the map.
    Loaded& loaded = faces.byFile[file];
    QFile source(QString::fromStdString(file));
    if (!faces.library || !source.open(QIODevice::ReadOnly)) {
        return nullptr;
    }
    loaded.data = truetype::withoutHinting(source.readAll());
    FT_Face ftFace = nullptr;
    if (loaded.data.isEmpty() ||
        FT_New_Memory_Face(faces.library, reinterpret_cast<const FT_Byte*>(loaded.data.constData()),
                           FT_Long(loaded.data.size()), 0, &ftFace) != 0) {
        loaded.data.clear();
        return nullptr;
    }
    // cairo does not take over ftFace. On success it stays open for the life of the process; on
    // failure it is closed by hand, after cairo's face and before the bytes it reads from.
    loaded.face.reset(cairo_ft_font_face_create_for_ft_face(ftFace, 0));
    if (cairo_font_face_status(loaded.face.get()) != CAIRO_STATUS_SUCCESS) {
        loaded.face.reset();
        FT_Done_Face(ftFace);
        loaded.data.clear();
        return nullptr;
    }
    return loaded.face.get();
}

// The face Qt draws the layout font with: fontconfig's best match for the mapped family, weight
// and slant, embedded without its hinting where it is a TrueType font. Only the file and face
// index are handed to cairo, so no hinting preference of the match changes the advances.
FontFacePtr faceOf(const std::string& file, int index) {
    if (cairo_font_face_t* unhinted = unhintedFace(file, index)) {
        // The map keeps its own reference; the caller needs a second one, or its deleter would
        // take the shared face away.
        return FontFacePtr(cairo_font_face_reference(unhinted));
    }
    PatternPtr plain(FcPatternCreate());
    FcPatternAddString(plain.get(), FC_FILE, reinterpret_cast<const FcChar8*>(file.c_str()));
    FcPatternAddInteger(plain.get(), FC_INDEX, index);
    return FontFacePtr(cairo_ft_font_face_create_for_pattern(plain.get()));
}

struct Glyph {
    unsigned long index = 0;
    double advance = -1; // millimetres; negative: not looked up yet
};

// One layout style's font on the page: the scaled font and its glyphs by character. Texts are
// laid out one glyph per character with the font's own advances, no kerning: the way the
// engine measures them.
class FontEntry {
public:
    explicit FontEntry(const CairoPdfDevice::Fonts::Face& font) {
        face_ = faceOf(font.file, font.index);
        cairo_matrix_t size;
        // A 12 point font is 4.233 mm, and the scale of 2.8346 brings it back to 12 points. This
        // matrix pair has to agree with the scale that CairoPdfDevice::write sets on the context.
        const double millimetres = font.pointSize * kMillimetresPerPoint;
        cairo_matrix_init_scale(&size, millimetres, millimetres);
        cairo_matrix_t ctm;
        cairo_matrix_init_scale(&ctm, kPointsPerMillimetre, kPointsPerMillimetre);
        FontOptionsPtr options(cairo_font_options_create());
        // With metric hinting on, advances could be rounded to whole device units, and lines would
        // drift from the widths the layout measured.
        cairo_font_options_set_hint_metrics(options.get(), CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_hint_style(options.get(), CAIRO_HINT_STYLE_NONE);
        font_.reset(cairo_scaled_font_create(face_.get(), &size, &ctm, options.get()));
        if (cairo_scaled_font_status(font_.get()) != CAIRO_STATUS_SUCCESS) {
            throw EReportError(QStringLiteral("Cannot load the font %1")
                                   .arg(QString::fromStdString(font.file))
                                   .toStdString());
        }
        ascent_ = font.ascent;
        lineHeight_ = font.lineHeight;
    }

    cairo_scaled_font_t* font() const { return font_.get(); }
    double ascent() const { return ascent_; }
    double lineHeight() const { return lineHeight_; }

    const Glyph& glyph(char32_t code) {
        // Codes below 256 sit in an array, the others in a hash. The reference holds until a later
        // call adds to the hash, so showLine is done with it before it asks for the next
        // character.
        Glyph& g = code < latin_.size() ? latin_[code] : other_[code];
        if (g.advance < 0) {
            g = lookUp(code);
        }
        return g;
    }

private:
    Glyph lookUp(char32_t code) {
        char utf8[8];
        const QByteArray bytes = QString::fromUcs4(&code, 1).toUtf8();
        qstrncpy(utf8, bytes.constData(), sizeof utf8);
        cairo_glyph_t* glyphs = nullptr;
        int count = 0;
        // Zero and not the -1 of a fresh Glyph: a failed lookup counts as looked up, is not
        // repeated and takes no width.
        Glyph g{0, 0};
        if (cairo_scaled_font_text_to_glyphs(font_.get(), 0, 0, utf8, int(bytes.size()), &glyphs,
                                             &count, nullptr, nullptr,
                                             nullptr) == CAIRO_STATUS_SUCCESS &&
            count > 0) {
            cairo_text_extents_t extents;
            cairo_scaled_font_glyph_extents(font_.get(), glyphs, 1, &extents);
            g = Glyph{glyphs[0].index, extents.x_advance};
        }
        cairo_glyph_free(glyphs);
        return g;
    }

    FontFacePtr face_;
    ScaledFontPtr font_;
    double ascent_ = 0;
    double lineHeight_ = 0;
    std::array<Glyph, 256> latin_{};
    QHash<char32_t, Glyph> other_;
};

// A picture handed to cairo once per report; the PDF holds it once however many pages show it.
// cairo reads the pixels until the PDF surface is finished or destroyed, so the pictures are
// owned by the caller of Writer and outlive that surface.
struct Picture {
    // Declared before surface so that it is destroyed after it: the surface reads this buffer
    // without owning it. Moving a Picture when the vector grows leaves the buffer at its address.
    QImage pixels;
    SurfacePtr surface;
};

class Writer {
public:
    Writer(const PageList& pages, const CairoPdfDevice::Fonts& fonts, cairo_t* cr,
           std::vector<Picture>& pictures)
        : pages_(pages), prepared_(fonts), cr_(cr), pictures_(pictures) {}

    void drawPage(int index) {
        const Page& page = pages_.page(index);
        // Items are painted in list order, later ones on top. Text waits in the pending run, so
        // the run is flushed before a shape or picture is drawn and once more before the page is
        // shown.
        for (const Primitive& item : page.items) {
            const Style& style = pages_.style(item.style);
            if (item.kind != PrimitiveKind::Text) {
                flush();
            }
            switch (item.kind) {
            case PrimitiveKind::Text:
                drawText(page, item, index, style);
                break;
            case PrimitiveKind::Line:
                setPen(style);
                // w and h lead from the start to the end: from (10, 5) with w 100 and h 0 the line
                // ends at (110, 5).
                cairo_move_to(cr_, item.x, item.y);
                cairo_line_to(cr_, item.x + item.w, item.y + item.h);
                cairo_stroke(cr_);
                break;
            case PrimitiveKind::Rect:
                cairo_rectangle(cr_, item.x, item.y, item.w, item.h);
                if (style.fill.isValid()) {
                    setColor(style.fill);
                    // The path is kept when an outline follows the fill. A pen width of 0 means no
                    // outline here, while for a line setPen raises it to the thinnest width.
                    if (style.penWidth > 0) {
                        cairo_fill_preserve(cr_);
                    } else {
                        cairo_fill(cr_);
                    }
                }
                if (style.penWidth > 0) {
                    setPen(style);
                    cairo_stroke(cr_);
                } else {
                    // With neither fill nor outline the rectangle is still the current path and
                    // would be drawn along with the next shape.
                    cairo_new_path(cr_);
                }
                break;
            case PrimitiveKind::Image:
                drawImage(item);
                break;
            case PrimitiveKind::CheckBox:
                drawCheckBox(page, item, style);
                break;
            }
        }
        flush();
    }

private:
    FontEntry& font(quint32 style) {
        if (style >= fonts_.size()) {
            fonts_.resize(style + 1);
        }
        if (!fonts_[style]) {
            // Entries are held by pointer, so growing the vector leaves them in place and current_
            // stays valid.
            fonts_[style] = std::make_unique<FontEntry>(prepared_.face(style));
        }
        return *fonts_[style];
    }

    void setColor(const QColor& color) {
        if (color == color_) {
            return;
        }
        // The pending glyphs belong to the old colour and must be shown before the source changes;
        // useFont does the same for the font.
        flush();
        color_ = color;
        cairo_set_source_rgba(cr_, color.redF(), color.greenF(), color.blueF(), color.alphaF());
    }

    void setPen(const Style& style) {
        setColor(style.color);
        cairo_set_line_width(cr_, std::max(kThinnestLine, style.penWidth));
    }

    void useFont(quint32 style) {
        FontEntry& f = font(style);
        if (&f != current_) {
            flush();
            current_ = &f;
            cairo_set_scaled_font(cr_, f.font());
        }
    }

    // One line of text, top-aligned in a frame `width` wide at (x, top). Lines are collected
    // while the font and colour stay the same and shown in one call: cairo tracks the area of
    // every drawing call, at a cost that grows with the calls already on the page.
    void showLine(QStringView text, double x, double top, double width, quint8 alignment) {
        const std::size_t first = glyphs_.size();
        double advance = 0;
        for (qsizetype i = 0; i < text.size(); ++i) {
            char32_t code = text[i].unicode();
            // A surrogate pair is joined into one character, D83D DE00 into 1F600, so that it
            // takes one glyph and one cluster.
            if (QChar::isHighSurrogate(code) && i + 1 < text.size() &&
                text[i + 1].isLowSurrogate()) {
                code = QChar::surrogateToUcs4(char16_t(code), text[i + 1].unicode());
                ++i;
            }
            const Glyph& g = current_->glyph(code);
            glyphs_.push_back(cairo_glyph_t{g.index, advance, 0});
            advance += g.advance;
            const std::size_t before = utf8_.size();
            appendUtf8(code);
            // A cluster ties a character's UTF-8 bytes to its glyph, so text can be searched and
            // copied in the PDF. cairo requires the cluster sums to match the byte and glyph
            // counts, so the three buffers must grow together.
            clusters_.push_back(cairo_text_cluster_t{int(utf8_.size() - before), 1});
        }
        // The glyphs were placed from 0, since the shift depends on the full width. In a frame 50
        // wide at 10, a text of 30 starts at 30 with alignment 1 and at 20 with alignment 2. A
        // text wider than its frame sticks out on the left with alignment 1 and on both sides with
        // 2.
        double left = x;
        if (alignment == 1) {
            left = x + width - advance;
        } else if (alignment == 2) {
            left = x + (width - advance) / 2;
        }
        const double baseline = top + current_->ascent();
        for (std::size_t i = first; i < glyphs_.size(); ++i) {
            glyphs_[i].x += left;
            glyphs_[i].y = baseline;
        }
    }

    void flush() {
        if (glyphs_.empty()) {
            return;
        }
        cairo_show_text_glyphs(cr_, utf8_.data(), int(utf8_.size()), glyphs_.data(),
                               int(glyphs_.size()), clusters_.data(), int(clusters_.size()),
                               cairo_text_cluster_flags_t(0));
        glyphs_.clear();
        clusters_.clear();
        utf8_.clear();
    }

    void appendUtf8(char32_t code) {
        if (code < 0x80) {
            utf8_.push_back(char(code));
        } else if (code < 0x800) {
            utf8_.push_back(char(0xC0 | (code >> 6)));
            utf8_.push_back(char(0x80 | (code & 0x3F)));
        } else if (code < 0x10000) {
            // The euro sign, 20AC, becomes E2 82 AC: the top 4 bits, then two groups of 6.
            utf8_.push_back(char(0xE0 | (code >> 12)));
            utf8_.push_back(char(0x80 | ((code >> 6) & 0x3F)));
            utf8_.push_back(char(0x80 | (code & 0x3F)));
        } else {
            utf8_.push_back(char(0xF0 | (code >> 18)));
            utf8_.push_back(char(0x80 | ((code >> 12) & 0x3F)));
            utf8_.push_back(char(0x80 | ((code >> 6) & 0x3F)));
            utf8_.push_back(char(0x80 | (code & 0x3F)));
        }
    }

    void drawText(const Page& page, const Primitive& item, int index, const Style& style) {
        useFont(item.style);
        setColor(style.color);
        QString resolved;
        QStringView text = page.textOf(item);
        // Page variables are filled in with the page's index in the list, not its place in the
        // file. resolved has to outlive the drawing because text is just a view on it.
        if (item.variable != PageVariable::None) {
            resolved = pages_.textOf(item, index);
            text = resolved;
        }
        if (item.lineHeight > 0 && text.contains(QLatin1Char('\n'))) {
            // Lines start one line height apart: from 20 with 4.5 they lie at 20, 24.5 and 29, and
            // an empty line takes its space too.
            double top = item.y;
            for (const QStringView line : text.split(QLatin1Char('\n'))) {
                showLine(line, item.x, top, item.w, item.alignment);
                top += item.lineHeight;
            }
            return;
        }
        showLine(text, item.x, item.y, item.w, item.alignment);
    }

    void drawCheckBox(const Page& page, const Primitive& item, const Style& style) {
        setPen(style);
        cairo_rectangle(cr_, item.x, item.y, item.w, item.h);
        cairo_stroke(cr_);
        if (item.checked) {
            // The cross stays a fifth of the box away from its edges: in a box 5 wide at 10 it
            // runs from 11 to 14.
            const double dx = item.w * 0.2;
            const double dy = item.h * 0.2;
            cairo_move_to(cr_, item.x + dx, item.y + dy);
            cairo_line_to(cr_, item.x + item.w - dx, item.y + item.h - dy);
            cairo_move_to(cr_, item.x + dx, item.y + item.h - dy);
            cairo_line_to(cr_, item.x + item.w - dx, item.y + dy);
            cairo_stroke(cr_);
        }
        if (item.textLength > 0) {
            useFont(item.style);
            // The caption is centred on the box's height, one millimetre to its right.
            const double top = item.y + (item.h - current_->lineHeight()) / 2;
            // Alignment 0 starts at x whatever the width, so the 100 has no effect on the caption.
            showLine(page.textOf(item), item.x + item.w + 1, top, 100, 0);
        }
    }

    void drawImage(const Primitive& item) {
        const QImage& source = pages_.image(item.image);
        if (source.isNull() || item.w <= 0 || item.h <= 0) {
            return;
        }
        if (item.image >= pictures_.size()) {
            pictures_.resize(item.image + 1);
        }
        Picture& picture = pictures_[item.image];
        if (!picture.surface) {
            const bool alpha = source.hasAlphaChannel();
            // These formats have the memory layout of cairo's ARGB32, with premultiplied colours,
            // and RGB24, which also uses 32 bits a pixel. An opaque picture is passed without an
            // alpha channel.
            picture.pixels = source.convertToFormat(alpha ? QImage::Format_ARGB32_Premultiplied
                                                          : QImage::Format_RGB32);
            picture.surface.reset(cairo_image_surface_create_for_data(
                picture.pixels.bits(), alpha ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24,
                picture.pixels.width(), picture.pixels.height(),
                int(picture.pixels.bytesPerLine())));
        }
        cairo_save(cr_);
        cairo_translate(cr_, item.x, item.y);
        // One pixel is one unit of the source, so a picture 300 pixels wide shown at 50 mm is
        // scaled by 0.1667.
        cairo_scale(cr_, item.w / source.width(), item.h / source.height());
        cairo_set_source_surface(cr_, picture.surface.get(), 0, 0);
        cairo_paint(cr_);
        cairo_restore(cr_);
        // An invalid colour makes the next setColor set the source again instead of relying on
        // what was there before the picture.
        color_ = QColor();
    }

    const PageList& pages_;
    const CairoPdfDevice::Fonts& prepared_;
    cairo_t* cr_;
    std::vector<std::unique_ptr<FontEntry>> fonts_;
    FontEntry* current_ = nullptr;
    QColor color_;
    std::vector<Picture>& pictures_;
    std::vector<cairo_glyph_t> glyphs_;
    std::vector<cairo_text_cluster_t> clusters_;
    std::string utf8_;

public:
    // Needed at the start of a page, because cairo_restore has undone the font and colour set on
    // the page before. Without it a page opening in the same style would skip both calls and draw
    // with the context's defaults. No text is pending then, as drawPage ends with a flush.
    void forgetState() {
        current_ = nullptr;
        color_ = QColor();
    }
};

// The outline as bookmarks of the pages written: `sequence` as for CairoPdfDevice::write.
void addBookmarks(cairo_surface_t* surface, const PageList& pages,
                  const std::vector<int>& sequence) {
    std::vector<OutlineEntry> entries;
    std::vector<int> written; // the entries' page → the first page of the file showing it
    if (sequence.empty()) {
        entries = pages.outline().entries();
        written.resize(static_cast<std::size_t>(pages.pageCount()));
        for (std::size_t i = 0; i < written.size(); ++i) {
            written[i] = static_cast<int>(i);
        }
    } else {
        const auto [low, high] = std::minmax_element(sequence.begin(), sequence.end());
        entries = pages.outline().forPages(*low, *high);
        written.assign(static_cast<std::size_t>(*high - *low + 1), -1);
        // Walking backwards lets the first showing of a repeated page win. For the sequence 4, 6,
        // 4 the low page is 4 and written ends as 0, -1, 1: page 4 is first in the file, 5 is left
        // out and 6 is second.
        for (std::size_t i = sequence.size(); i-- > 0;) {
            written[static_cast<std::size_t>(sequence[i] - *low)] = static_cast<int>(i);
        }
    }
    // Entries start at the root, which is what children of a skipped entry then find as their
    // parent. A parent must come before its children in entries, since its id is read from here.
    std::vector<int> ids(entries.size(), CAIRO_PDF_OUTLINE_ROOT);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const OutlineEntry& e = entries[i];
        const int page = e.page >= 0 && std::size_t(e.page) < written.size()
                             ? written[static_cast<std::size_t>(e.page)]
                             : -1;
        if (page < 0) {
            continue; // a page left out of the file: its entry's children go to the top level
        }
        const int parent =
            e.parent >= 0 ? ids[static_cast<std::size_t>(e.parent)] : CAIRO_PDF_OUTLINE_ROOT;
        // cairo counts pages from 1 and takes the position in points: an entry 100 mm down the
        // first page gives page=1 pos=[0 283.46].
        const QByteArray link = QStringLiteral("page=%1 pos=[0 %2]")
                                    .arg(page + 1)
                                    .arg(e.top * kPointsPerMillimetre, 0, 'f', 2)
                                    .toLatin1();
        ids[i] = cairo_pdf_surface_add_outline(
            surface, parent, e.title.toUtf8().constData(), link.constData(),
            e.level == 0 ? CAIRO_PDF_OUTLINE_FLAG_OPEN : cairo_pdf_outline_flags_t(0));
    }
}

} // namespace

// Faces are stored in the order of the style indexes, which is how face finds them, so a Fonts
// object goes with the page list it was built from. A style without a font file makes the
// constructor throw.
CairoPdfDevice::Fonts::Fonts(const PageList& pages) {
    TextMetrics metrics;
    for (quint32 i = 0; i < pages.styleCount(); ++i) {
        const ReportFont& font = pages.style(i).font;
        const FontFile match = matchFile(font);
        faces_.push_back(Face{match.file, match.index, font.pointSize, metrics.ascent(font),
                              metrics.lineHeight(font)});
    }
}

const CairoPdfDevice::Fonts::Face& CairoPdfDevice::Fonts::face(quint32 style) const {
    return faces_.at(style);
}

// Resolves the fonts for this one file; a caller writing several files from one page list can
// build Fonts once and use the other overload.
void CairoPdfDevice::write(const PageList& pages, files::ReplacementFile& file,
                           const QString& title, const std::vector<int>& sequence) {
    write(pages, Fonts(pages), file, title, sequence);
}

void CairoPdfDevice::write(const PageList& pages, const Fonts& fonts, files::ReplacementFile& file,
                           const QString& title, const std::vector<int>& sequence) {
    const QString& fileName = file.Target();
    // Declared before the surface, which holds its address and may still call writeToFile while it
    // is being destroyed.
    Destination destination{file, {}, {}};
    // cairo's status says no more than that a write failed, so a cause kept by the destination
    // takes precedence.
    const auto check = [&](cairo_status_t status) {
        if (status != CAIRO_STATUS_SUCCESS) {
            fail(fileName, destination.cause.isEmpty()
                               ? QString::fromUtf8(cairo_status_to_string(status))
                               : destination.cause);
        }
    };
    const QSizeF size = pages.pageSize();
    // Declared before the surface: destroying the surface (also when a failure leaves this
    // function) finishes the PDF, which still reads the pictures' pixels.
    std::vector<Picture> pictures;
    SurfacePtr surface(cairo_pdf_surface_create_for_stream(writeToFile, &destination,
                                                           size.width() * kPointsPerMillimetre,
                                                           size.height() * kPointsPerMillimetre));
    check(cairo_surface_status(surface.get()));
    cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_TITLE,
                                   (title.isEmpty() ? pages.title() : title).toUtf8().constData());
    cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATOR, "Quira report");
    {
        ContextPtr cr(cairo_create(surface.get()));
        Writer writer(pages, fonts, cr.get(), pictures);
        const int count = sequence.empty() ? pages.pageCount() : int(sequence.size());
        for (int n = 0; n < count; ++n) {
            const int i = sequence.empty() ? n : sequence[static_cast<std::size_t>(n)];
            // Save and restore confine the millimetre scale to one page; without them it would
            // multiply from page to page.
            cairo_save(cr.get());
            cairo_scale(cr.get(), kPointsPerMillimetre, kPointsPerMillimetre);
            cairo_set_line_cap(cr.get(), CAIRO_LINE_CAP_SQUARE);
            cairo_set_line_join(cr.get(), CAIRO_LINE_JOIN_BEVEL);
            writer.forgetState();
            writer.drawPage(i);
            cairo_restore(cr.get());
            cairo_show_page(cr.get());
            // An error sticks to a cairo context, so one check per page is enough to notice a
            // failure in the drawing calls before it.
            check(cairo_status(cr.get()));
        }
        // The bookmarks have to be added before the surface is finished, as it accepts nothing
        // afterwards.
        addBookmarks(surface.get(), pages, sequence);
        // Finishing sends the rest of the document through writeToFile, so the pictures and the
        // destination must still be alive here.
        cairo_surface_finish(surface.get());
    }
    check(cairo_surface_status(surface.get()));
    if (destination.cause.isEmpty()) {
        // The last bytes, fewer than 65536, are still pending; without this flush the file would
        // lack its end. A failure here sets cause, which the test below turns into the exception.
        destination.flush();
    }
    // cairo does not always pass on a failed write made while it finishes the file (the fonts).
    if (!destination.cause.isEmpty()) {
        fail(fileName, destination.cause);
    }
}

} // namespace report
