#pragma once
// Demo data for an empty suite schema, deterministically for a seed: the same rows, in the same
// order, reach whatever sinks it is given (the embedded file, a database server).
#include "platform/suitedb/suite/DemoDatabase.h"
#include "platform/suitedb/suite/RowSink.h"

#include <QDate>
#include <QString>
#include <vector>

namespace suitedb {

class DemoGenerator {
public:
    DemoGenerator(RowSinks& sinks, const DemoOptions& options);
    // Writes every row; the caller owns the transaction.
    DemoSummary run();

    // Splitmix64: the same numbers on every platform for a seed.
    class Random {
    public:
        explicit Random(quint64 seed) : state_(seed) {}
        quint64 next();
        int range(int low, int high); // inclusive
        double unit();                // [0, 1)
        bool chance(double probability) { return unit() < probability; }
        double cents(double low, double high);

    private:
        quint64 state_;
    };

private:
    struct Client {
        qint64 code;
        QString cgc;
        int region; // 0: none
        int agent;  // 0: none
    };
    struct Title {
        qint64 id;
        int company;
        QDate issue;
        QDate due;
        double face;
        int index;
    };

    void registry();
    void users();
    void quotations();
    void clients();
    void bordereaux();
    void titles();
    void cheques();
    struct Inserts;
    void title(qint64 id);
    // Settles `amount` of the title on `date` in one of the receipt tables; returns the kind.
    int receipt(const Title& title, QDate date, double amount);
    void instruction(const Title& title, int code, QDate date, double amount);
    QDate between(QDate low, QDate high);
    QString companyName(int company) const;

    RowSinks& sinks_;
    DemoOptions options_;
    Random random_;
    DemoSummary summary_;
    std::vector<Client> clients_;
    std::vector<std::vector<qint64>> bordereauxByCompany_;
    qint64 nextReceipt_ = 1;
    qint64 nextInstruction_ = 1;
    qint64 nextInvoice_ = 1;
    int receiptKindTurn_ = 0;
    Inserts* inserts_ = nullptr; // the title tables' inserts while titles() runs
};

} // namespace suitedb
