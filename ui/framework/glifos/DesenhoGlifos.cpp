/*
 * Draws the toolbar glyphs as vector shapes and renders them to square images with a transparent
 * background. Each entry of kGlifos pairs a name with a function that paints on a 32 by 32 grid
 * through a Pincel. Desenha finds the entry, scales a painter from that grid to the requested side
 * and runs the function, so one drawing serves every size. Nomes, Lados and Arquivo supply the
 * names, the sides and the file name for each combination.
 */
#include "ui/framework/glifos/DesenhoGlifos.h"

#include <QPainter>
#include <algorithm>
#include <functional>
#include <stdexcept>

namespace glifos {

namespace {

const QColor kMarinho(0, 0, 128);
const QColor kContorno(74, 83, 96);
const QColor kPapel(255, 255, 255);
const QColor kLinhaTexto(150, 158, 170);
const QColor kVidro(207, 227, 247);
const QColor kCabo(92, 64, 32);
const QColor kVerde(46, 139, 58);
const QColor kVermelho(192, 57, 43);
const QColor kAzul(59, 120, 196);

// Paints on the 32-unit grid; a line is never thinner than one pixel of the real size.
class Pincel {
public:
    // One pixel measured in grid units: 1 at side 32, 2 at side 16, about 2.29 at side 14. The
    // painter must already be scaled by lado / 32 for this to hold, and lado must be positive.
    Pincel(QPainter& p, int lado) : p_(p), minimo_(32.0 / lado) {}

    QPen caneta(const QColor& cor, double largura) const {
        // At side 16 a width of 1.5 is raised to 2 units, which is exactly one pixel; at side 32
        // it stays 1.5.
        QPen pen(cor, std::max(largura, minimo_));
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        return pen;
    }
    void linha(const QColor& cor, double largura, QPointF de, QPointF ate) {
        p_.setPen(caneta(cor, largura));
        p_.drawLine(de, ate);
    }
    // An invalid QColor, as made by QColor(), means no fill or no border, and without a border
    // largura has no effect. Pen and brush are both set on each call, so nothing carries over from
    // the shape before. The border is centred on the outline, so half its width falls outside the
    // points.
    void forma(const QPolygonF& pontos, const QColor& fundo, const QColor& borda, double largura) {
        p_.setPen(borda.isValid() ? caneta(borda, largura) : QPen(Qt::NoPen));
        p_.setBrush(fundo.isValid() ? QBrush(fundo) : QBrush(Qt::NoBrush));
        p_.drawPolygon(pontos);
    }
    void retangulo(const QRectF& r, const QColor& fundo, const QColor& borda, double largura) {
        forma(QPolygonF(r), fundo, borda, largura);
    }
    void elipse(QPointF centro, double raio, const QColor& fundo, const QColor& borda,
                double largura) {
        p_.setPen(borda.isValid() ? caneta(borda, largura) : QPen(Qt::NoPen));
        p_.setBrush(fundo.isValid() ? QBrush(fundo) : QBrush(Qt::NoBrush));
        p_.drawEllipse(centro, raio, raio);
    }
    // A sheet of paper with a folded corner and lines of text.
    void folha(const QRectF& r, int linhas) {
        const double dobra = 5;
        // The outline skips the top right corner; the small triangle drawn next fills in the fold.
        forma(QPolygonF({r.topLeft(), QPointF(r.right() - dobra, r.top()),
                         QPointF(r.right(), r.top() + dobra), r.bottomRight(), r.bottomLeft()}),
              kPapel, kContorno, 1.5);
        forma(QPolygonF({QPointF(r.right() - dobra, r.top()),
                         QPointF(r.right() - dobra, r.top() + dobra),
                         QPointF(r.right(), r.top() + dobra)}),
              QColor(220, 224, 230), kContorno, 1.0);
        for (int i = 0; i < linhas; ++i) {
            // Lines start 8 below the top and are 4.5 apart: a sheet with its top at 2 gets them
            // at 10, 14.5 and 19. The caller picks a count that fits the height.
            const double y = r.top() + 8 + i * 4.5;
            // Every second line ends 3 units shorter, giving a ragged right edge.
            linha(kLinhaTexto, 1.5, QPointF(r.left() + 3, y),
                  QPointF(r.right() - (i % 2 ? 6 : 3), y));
        }
    }
    void lupa(QPointF centro, double raio, double cabo) {
        // 0.72 on both axes is about 1.02 radii along the diagonal, so the handle starts on the
        // rim. For centre 13 and radius 9 it runs from 19.48 to 28.03 on each axis.
        const QPointF ponta = centro + QPointF(raio * 0.72, raio * 0.72);
        linha(kCabo, cabo, ponta, ponta + QPointF(raio * 0.95, raio * 0.95));
        // Drawn after the handle so the rim covers its inner end.
        elipse(centro, raio, kVidro, kMarinho, raio * 0.38);
    }
    // An arrow pointing right from `de` to `ate`.
    void seta(QPointF de, QPointF ate, const QColor& cor) {
        // The shaft stops 4 units short, otherwise its round cap would stick out past the tip. The
        // head reaches back 7 units, so the two overlap. The offsets are along x only, so the
        // arrow has to be horizontal.
        linha(cor, 3.5, de, ate - QPointF(4, 0));
        forma(QPolygonF({ate, ate + QPointF(-7, -6.5), ate + QPointF(-7, 6.5)}), cor, cor, 1.0);
    }

private:
    QPainter& p_;
    double minimo_;
};

using Desenho = std::function<void(Pincel&)>;

struct Glifo {
    const char* nome;
    Desenho desenho;
};

// The names are the keys for Desenha, which takes the first match, so they must be unique. Nomes
// returns them in this order. Within a drawing, later shapes cover earlier ones.
const Glifo kGlifos[] = {
    {"visualiza",
     [](Pincel& g) {
         g.folha(QRectF(4, 2, 18, 26), 3);
         // The lens spans 13 to 26 on both axes and so overlaps the sheet, whose right edge is at
         // 22; it must come second.
         g.lupa(QPointF(19.5, 19.5), 6.5, 4.5);
     }},
    {"imprime",
     [](Pincel& g) {
         g.retangulo(QRectF(9, 3, 14, 10), kPapel, kContorno, 1.5);
         g.retangulo(QRectF(3, 11, 26, 12), QColor(160, 170, 182), kContorno, 1.5);
         g.retangulo(QRectF(3, 11, 26, 3), QColor(196, 203, 212), QColor(), 0);
         // The printed page comes after the body so that it lies over its lower edge at y 23.
         g.retangulo(QRectF(8, 19, 16, 10), kPapel, kContorno, 1.5);
         g.linha(kLinhaTexto, 1.2, QPointF(11, 23), QPointF(21, 23));
         g.linha(kLinhaTexto, 1.2, QPointF(11, 26), QPointF(18, 26));
         g.elipse(QPointF(25.5, 15.5), 1.6, kVerde, QColor(), 0);
     }},
    {"sair",
     [](Pincel& g) {
         g.retangulo(QRectF(4, 3, 14, 26), QColor(243, 231, 211), kCabo, 1.5);
         // The door leaf hangs on the frame's left edge; its right side runs from 6.5 to 31, lower
         // at both ends, which makes it look open.
         g.forma(QPolygonF({QPointF(4, 3), QPointF(13, 6.5), QPointF(13, 31), QPointF(4, 29)}),
                 QColor(156, 107, 60), kCabo, 1.5);
         g.elipse(QPointF(11, 18), 1.2, QColor(240, 200, 80), QColor(), 0);
         g.seta(QPointF(16, 16), QPointF(30, 16), kVerde);
     }},
    {"envia",
     [](Pincel& g) {
         g.retangulo(QRectF(3, 7, 26, 18), QColor(255, 248, 220), QColor(107, 90, 46), 1.5);
         g.linha(QColor(107, 90, 46), 1.2, QPointF(3, 25), QPointF(13, 16));
         g.linha(QColor(107, 90, 46), 1.2, QPointF(29, 25), QPointF(19, 16));
         // The flap comes last so that its border hides the inner ends of the two folds: at x 13
         // its edge is at about 15.5, just above the fold's end at 16.
         g.forma(QPolygonF({QPointF(3, 7), QPointF(16, 18), QPointF(29, 7)}), QColor(245, 233, 196),
                 QColor(107, 90, 46), 1.5);
     }},
    {"exportar",
     [](Pincel& g) {
         g.folha(QRectF(3, 2, 18, 26), 4);
         // Starts on the sheet and leaves it past the right edge at 21, covering part of the third
         // text line at y 19.
         g.seta(QPointF(13, 20), QPointF(30, 20), kVerde);
     }},
    {"pesquisa", [](Pincel& g) { g.lupa(QPointF(13, 13), 9, 5.5); }},
    {"primeira",
     [](Pincel& g) {
         // Mirror image of "ultima" about x 16: the bar from 7 to 10.5 becomes 21.5 to 25.
         // "anterior" and "proxima" mirror each other the same way, so change them in pairs.
         g.retangulo(QRectF(7, 8, 3.5, 16), kMarinho, kMarinho, 1.0);
         g.forma(QPolygonF({QPointF(25, 7), QPointF(25, 25), QPointF(12, 16)}), kMarinho, kMarinho,
                 1.0);
     }},
    {"anterior",
     [](Pincel& g) {
         g.forma(QPolygonF({QPointF(21, 7), QPointF(21, 25), QPointF(9, 16)}), kMarinho, kMarinho,
                 1.0);
     }},
    {"proxima",
     [](Pincel& g) {
         g.forma(QPolygonF({QPointF(11, 7), QPointF(11, 25), QPointF(23, 16)}), kMarinho, kMarinho,
                 1.0);
     }},
    {"ultima",
     [](Pincel& g) {
         g.forma(QPolygonF({QPointF(7, 7), QPointF(7, 25), QPointF(20, 16)}), kMarinho, kMarinho,
                 1.0);
         g.retangulo(QRectF(21.5, 8, 3.5, 16), kMarinho, kMarinho, 1.0);
     }},
    {"acima",
     [](Pincel& g) {
         // "abaixo" is this triangle mirrored about y 16.
         g.forma(QPolygonF({QPointF(7, 21), QPointF(25, 21), QPointF(16, 9)}), kMarinho, kMarinho,
                 1.0);
     }},
    {"abaixo",
     [](Pincel& g) {
         g.forma(QPolygonF({QPointF(7, 11), QPointF(25, 11), QPointF(16, 23)}), kMarinho, kMarinho,
                 1.0);
     }},
    {"grupos",
     [](Pincel& g) {
         // An outline: a heading with two indented entries, the second with one of its own.
         g.linha(kContorno, 1.2, QPointF(6, 9), QPointF(6, 25));
         // The branches at y 16 and 25 meet the middles of the entry boxes, 13.5 + 2.5 and 22.5 +
         // 2.5, and end at their left edge.
         g.linha(kContorno, 1.2, QPointF(6, 16), QPointF(11, 16));
         g.linha(kContorno, 1.2, QPointF(6, 25), QPointF(11, 25));
         g.retangulo(QRectF(3, 3, 6, 6), kAzul, kContorno, 1.0);
         g.linha(kMarinho, 2.5, QPointF(12, 6), QPointF(29, 6));
         g.retangulo(QRectF(11, 13.5, 5, 5), kPapel, kContorno, 1.0);
         g.linha(kLinhaTexto, 2.5, QPointF(19, 16), QPointF(29, 16));
         g.retangulo(QRectF(11, 22.5, 5, 5), kPapel, kContorno, 1.0);
         g.linha(kLinhaTexto, 2.5, QPointF(19, 25), QPointF(27, 25));
     }},
    {"ok",
     [](Pincel& g) {
         // Both strokes share the point (13, 24), where their round caps form a smooth corner.
         g.linha(kVerde, 5, QPointF(6, 17), QPointF(13, 24));
         g.linha(kVerde, 5, QPointF(13, 24), QPointF(26, 8));
     }},
    {"cancela",
     [](Pincel& g) {
         g.linha(kVermelho, 5, QPointF(8, 8), QPointF(24, 24));
         g.linha(kVermelho, 5, QPointF(24, 8), QPointF(8, 24));
     }},
    {"tabela",
     [](Pincel& g) {
         g.retangulo(QRectF(3, 5, 26, 22), kPapel, kContorno, 1.5);
         g.retangulo(QRectF(3, 5, 26, 6), kAzul, kContorno, 1.5);
         // The column lines start at 11, the bottom of the blue heading, so they do not cross it.
         for (double x : {12.0, 21.0}) {
             g.linha(kContorno, 1.0, QPointF(x, 11), QPointF(x, 27));
         }
         for (double y : {16.5, 22.0}) {
             g.linha(kContorno, 1.0, QPointF(3, y), QPointF(29, y));
         }
     }},
    {"detalhe",
     [](Pincel& g) {
         g.retangulo(QRectF(5, 3, 22, 26), kPapel, kContorno, 1.5);
         for (double y : {9.0, 15.0, 21.0}) {
             // Subtracting half the square's side centres the bullet on its text line.
             g.retangulo(QRectF(8, y - 1.5, 3, 3), kMarinho, kMarinho, 0.5);
             g.linha(kLinhaTexto, 1.5, QPointF(14, y), QPointF(24, y));
         }
     }},
    {"grafico",
     [](Pincel& g) {
         // Top and height of each bar add up to 28, the level of the axis, which is drawn last and
         // covers their feet.
         g.retangulo(QRectF(7, 18, 5, 10), kAzul, QColor(), 0);
         g.retangulo(QRectF(14, 9, 5, 19), kVerde, QColor(), 0);
         g.retangulo(QRectF(21, 14, 5, 14), kVermelho, QColor(), 0);
         g.linha(kContorno, 2, QPointF(4, 4), QPointF(4, 28));
         g.linha(kContorno, 2, QPointF(4, 28), QPointF(29, 28));
     }},
};

} // namespace

QStringList Nomes() {
    QStringList nomes;
    for (const Glifo& glifo : kGlifos) {
        nomes << QString::fromLatin1(glifo.nome);
    }
    return nomes;
}

QList<int> Lados() {
    // The same sides that TToolbarButton::GlyphSide chooses from.
    return {14, 16, 24, 32};
}

QString Arquivo(const QString& nome, int lado) {
    // "ok" at side 16 gives "ok-16.png".
    return QStringLiteral("%1-%2.png").arg(nome).arg(lado);
}

QImage Desenha(const QString& nome, int lado) {
    const auto glifo = std::find_if(std::begin(kGlifos), std::end(kGlifos),
                                    [&](const Glifo& g) { return nome == QLatin1String(g.nome); });
    // The comparison is case-sensitive, so "OK" is unknown and throws as well.
    if (glifo == std::end(kGlifos)) {
        throw std::invalid_argument("unknown glyph: " + nome.toStdString());
    }
    QImage imagem(lado, lado, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, and the drawings leave much of the square
    // untouched.
    imagem.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image is converted.
        QPainter p(&imagem);
        p.setRenderHint(QPainter::Antialiasing);
        // At side 16 the factor is 0.5, so grid point 32 falls on the image's edge at 16.
        p.scale(lado / 32.0, lado / 32.0);
        Pincel pincel(p, lado);
        glifo->desenho(pincel);
    }
    // Painting uses premultiplied alpha, which QPainter handles well; callers get straight alpha.
    return imagem.convertToFormat(QImage::Format_ARGB32);
}

} // namespace glifos
