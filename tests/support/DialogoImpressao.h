#pragma once
// Answers the print dialogs of a test as a user would, through the one print dialog service,
// and puts the real dialog back when it goes. Until told otherwise it prints with the printer as
// it came (the test's own printer).
//
//   testsupport::DialogoImpressao dialogo;
//   dialogo.ImprimeEmPdf(arquivo, 2, 3);   // pages 2 to 3 into a PDF file
//   dialogo.Cancela();                     // the user presses Cancel
#include "platform/report/PrintDialogService.h"

#include <QString>

namespace testsupport {

class DialogoImpressao {
public:
    DialogoImpressao();
    ~DialogoImpressao();
    DialogoImpressao(const DialogoImpressao&) = delete;
    DialogoImpressao& operator=(const DialogoImpressao&) = delete;

    // Prints with the printer as it came.
    void Aceita();
    void Cancela();
    // Chooses printing to the PDF file `arquivo`; pages `de` to `ate` when `de` > 0; `copias`
    // copies, collated unless `agrupa` is false.
    void ImprimeEmPdf(const QString& arquivo, int de = 0, int ate = 0, int copias = 1,
                      bool agrupa = true);

    // The dialogs shown so far, with what each offered.
    int Vezes() const;
    const report::PrintRequest& Ultimo() const;
};

} // namespace testsupport
