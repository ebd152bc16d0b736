// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target: arbitrary bytes as the world map's outlines
// (dibujo/mapa.h, LeeContornos). A file is refused with a reason, or every
// ring has 3 points or more and every border 2 or more, all of them inside
// the world; never a crash, a read past the end or a hang.
#include <QByteArray>
#include <QString>

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "dibujo/mapa.h"

namespace {

void Exige(bool condicion) {
    if (!condicion) {
        std::abort();
    }
}

void Dentro(const std::vector<QPointF>& linea) {
    for (const QPointF& p : linea) {
        Exige(std::fabs(p.x()) <= 180.0 && std::fabs(p.y()) <= 90.0);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t tamano) {
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(datos), qsizetype(tamano));
    QString problema;
    const auto contornos = Vespalba::Dibujo::LeeContornos(bytes, &problema);
    if (!contornos) {
        Exige(!problema.isEmpty());
        return 0;
    }
    for (const auto& anillo : contornos->tierra) {
        Exige(anillo.size() >= 3);
        Dentro(anillo);
    }
    for (const auto& frontera : contornos->fronteras) {
        Exige(frontera.size() >= 2);
        Dentro(frontera);
    }
    return 0;
}
