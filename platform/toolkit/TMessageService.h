#pragma once
// Message boxes and modal display through one service. Tests install a responder that answers
// instead of the user; every message and every modal display is recorded either way. Captions
// and button texts are Portuguese unless a translator (the active language's tables) gives
// another text for them.
#include <QString>
#include <QStringList>
#include <functional>
#include <initializer_list>
#include <vector>

class QWidget;

namespace toolkit {

enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

enum class TMsgDlgBtn { mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbHelp };

// Results of a modal display and of a message box.
enum TModalResult : int {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7,
    mrAll = 8
};

struct TMessageRecord {
    TMsgDlgType type;
    QString caption; // as shown (translated)
    QString text;
    QStringList buttons; // button texts as shown (translated), in display order
    int result = mrNone;
};

struct TModalRecord {
    QString className; // the window's meta-object class name
    QString objectName;
    int result = mrNone;
};

class TMessageService {
public:
    using Responder = std::function<int(const TMessageRecord&)>;
    using ModalResponder = std::function<int(QWidget* window)>;
    // Gives the text to show for a Portuguese caption or button text; an empty answer keeps it.
    using Translator = std::function<QString(const QString& portuguese)>;

    static TMessageService& instance();

    int MessageDlg(const QString& text, TMsgDlgType type,
                   std::initializer_list<TMsgDlgBtn> buttons);
    int MessageDlg(const QString& text, TMsgDlgType type, const std::vector<TMsgDlgBtn>& buttons);
    // A box with a caption of its own, shown as given (".:: Advertência ::.").
    int MessageBox(const QString& text, const QString& caption, TMsgDlgType type,
                   std::initializer_list<TMsgDlgBtn> buttons);

    // Shows `window` modally and returns its modal result: the dynamic property "modalResult"
    // (an int) when the window is hidden or closed, mrCancel when it has none.
    int ShowModal(QWidget* window);

    // Test hooks: with a responder set, no box is shown and its answer is the result.
    void setResponder(Responder responder) { responder_ = std::move(responder); }
    void setModalResponder(ModalResponder responder) { modalResponder_ = std::move(responder); }
    void setTranslator(Translator translator) { translator_ = std::move(translator); }
    const std::vector<TMessageRecord>& messages() const { return messages_; }
    const std::vector<TModalRecord>& modals() const { return modals_; }
    void clearRecords();
    // Removes responders and translator and clears the records.
    void reset();

    // The text shown for a Portuguese caption or button text, through the translator.
    QString translate(const QString& portuguese) const;
    static QString captionFor(TMsgDlgType type);
    static QString buttonText(TMsgDlgBtn button);
    static int resultFor(TMsgDlgBtn button);

private:
    TMessageService() = default;
    int runBox(const TMessageRecord& record, const std::vector<TMsgDlgBtn>& buttons);

    Responder responder_;
    ModalResponder modalResponder_;
    Translator translator_;
    std::vector<TMessageRecord> messages_;
    std::vector<TModalRecord> modals_;
};

// Shortcut to the service's MessageDlg.
int MessageDlg(const QString& text, TMsgDlgType type, std::initializer_list<TMsgDlgBtn> buttons);

} // namespace toolkit
