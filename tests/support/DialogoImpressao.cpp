/*
 * Stands in for the user at print dialogs by installing a responder in the shared print dialog
 * service. The answer chosen last decides the dialogs that follow, and true from it means print,
 * false cancel. The object has no fields: answers and recorded requests live in the service, so
 * two objects alive at once would disturb each other.
 */
#include "tests/support/DialogoImpressao.h"

#include <QPrinter>
#include <stdexcept>

namespace testsupport {

namespace {

report::PrintDialogService& servico() {
    return report::PrintDialogService::instance();
}

} // namespace

DialogoImpressao::DialogoImpressao() {
    servico().reset();
    Aceita();
}

DialogoImpressao::~DialogoImpressao() {
    servico().reset();
}

void DialogoImpressao::Aceita() {
    servico().setResponder([](QPrinter&, const report::PrintRequest&) { return true; });
}

void DialogoImpressao::Cancela() {
    servico().setResponder([](QPrinter&, const report::PrintRequest&) { return false; });
}

void DialogoImpressao::ImprimeEmPdf(const QString& arquivo, int de, int ate, int copias,
                                    bool agrupa) {
    // Captures by value because the responder runs when a dialog is asked for, long after this
    // call's arguments are gone.
    servico().setResponder([=](QPrinter& impressora, const report::PrintRequest&) {
        impressora.setOutputFormat(QPrinter::PdfFormat);
        impressora.setOutputFileName(arquivo);
        if (de > 0) {
            impressora.setPrintRange(QPrinter::PageRange);
            impressora.setFromTo(de, ate);
        } else {
            impressora.setPrintRange(QPrinter::AllPages);
        }
        impressora.setCopyCount(copias);
        impressora.setCollateCopies(agrupa);
        return true;
    });
}

int DialogoImpressao::Vezes() const {
    return static_cast<int>(servico().requests().size());
}

const report::PrintRequest& DialogoImpressao::Ultimo() const {
    // Taking back() of an empty list is undefined, so a test that printed nothing gets an
    // exception instead.
    if (servico().requests().empty()) {
        throw std::logic_error("no print dialog was shown");
    }
    return servico().requests().back();
}

} // namespace testsupport
