#include "app/LineSteps.h"

#include <QCoreApplication>
#include <memory>

#include "app/Document.h"

TBackgroundJob::TCaption LinesCaption(const TLinesPlan& plan) {
    const bool deleting = plan.Kind == TLinesPlan::TKind::DeleteRows;
    return {deleting ? QCoreApplication::translate("TLineCommands", "削除中")
                     : QCoreApplication::translate("TLineCommands", "挿入中"),
            QCoreApplication::translate("TLineCommands", "セル")};
}

bool MadeInPlace(const TBackgroundJob& jobs, const TTable& table, const TLinesPlan& plan) {
    return plan.Cost(table) <= jobs.InPlaceCells;
}

std::optional<TBuiltLines> BuildHeld(TBackgroundJob& jobs, TDocument& document,
                                     const TBackgroundJob::TCaption& caption,
                                     const TLinesPlan& plan) {
    RefuseWhileBusy(jobs, document);
    std::optional<TBuiltLines> built = PrepareLines(document.Table(), plan);
    // Lines stopped or failed halfway go on the worker as well: forgetting what they
    // borrowed writes over all of their memory.
    bool done = false;
    try {
        done = RunHeld(jobs, document, caption, [&](const TProgress& progress) {
            FillLines(document.Table(), *built, progress);
        });
    } catch (...) {
        DropOnWorker(jobs, std::move(*built));
        throw;
    }
    if (!done) {
        DropOnWorker(jobs, std::move(*built));
        return std::nullopt;
    }
    return built;
}

void DropOnWorker(TBackgroundJob& jobs, TBuiltLines&& built) {
    // Held by the task alone (a function must be copyable, the lines are not), so that they
    // go on the worker.
    auto left = std::make_shared<TBuiltLines>(std::move(built));
    jobs.Post([left = std::move(left)]() mutable { left.reset(); });
}
