// The database manager's path to the file: every change runs in a transaction; changes that the
// storage refuses (full disk, read-only folder, I/O error) are kept in memory and written later,
// in their order; batches group the writes of a scope into one transaction.
#include <sqlite3.h>

#include "data/DataManager.h"
#include "data/LocalizationManager.h"
#include "foundation/Global.h"
#include "platform/clock.h"
#include "platform/log.h"
#include "platform/notifications/notification_banner.h"

namespace {

// Tells the player, across the top of the screen, that the game plays on without saving.
void ShowStorageTroubleBanner() {
    if (!G::O || !G::O->L10n) return;
    engine::LocalNotification notice;
    notice.title = G::O->L10n->GetText("push_title");
    notice.text = G::O->L10n->GetText("progress_not_saved");
    engine::NotificationBanner::Show(notice);
}

}  // namespace

bool DataManager::Persist(WriteFn write) {
    if (!unsaved_.empty() && !FlushUnsaved()) {
        unsaved_.push_back(std::move(write));
        return false;
    }
    data::SqliteConnection& connection = Connection();
    try {
        // Inside a batch whose transaction was given up after a refusal, a new one is begun.
        if (batchDepth_ > 0 && !data::InTransaction(connection)) connection.Execute("BEGIN");
        data::Transaction transaction(connection);
        write(connection);
        transaction.Commit();
    } catch (const data::SqliteError& error) {
        if (!data::IsStorageFault(error.code())) throw;
        KeepUnsaved(std::move(write), error);
        return false;
    }
    if (batchDepth_ > 0) batchWrites_.push_back(std::move(write));
    return true;
}

void DataManager::AbandonBatchTransaction() {
    // What the open batch wrote is not on disk: it goes before every later change.
    if (connection_ && data::InTransaction(*connection_))
        sqlite3_exec(connection_->Handle(), "ROLLBACK", nullptr, nullptr, nullptr);
    unsaved_.insert(unsaved_.begin(), std::make_move_iterator(batchWrites_.begin()),
                    std::make_move_iterator(batchWrites_.end()));
    batchWrites_.clear();
}

void DataManager::KeepUnsaved(WriteFn write, const data::SqliteError& fault) {
    AbandonBatchTransaction();
    unsaved_.push_back(std::move(write));
    ReportTrouble(fault.what());
}

void DataManager::ReportTrouble(const std::string& reason) {
    nextRetryAt_ = engine::Time::unscaledTime + kUnsavedRetrySeconds;
    if (troubleReported_) return;
    troubleReported_ = true;
    engine::Log::Warning("PROGRESS: " + (connection_ ? connection_->Path() : std::string("the database")) +
                         " cannot be written (" + reason +
                         "); the game plays on and keeps every change until it can be saved");
    ShowStorageTroubleBanner();
}

bool DataManager::FlushUnsaved() {
    if (unsaved_.empty()) return true;
    if (!connection_) return false;
    data::SqliteConnection& connection = *connection_;
    const size_t count = unsaved_.size();
    try {
        if (batchDepth_ > 0 && !data::InTransaction(connection)) connection.Execute("BEGIN");
        data::Transaction transaction(connection);
        for (const WriteFn& write : unsaved_) write(connection);
        transaction.Commit();
    } catch (const data::SqliteError& error) {
        if (data::IsStorageFault(error.code())) {
            AbandonBatchTransaction();
            ReportTrouble(error.what());
            return false;
        }
        // A kept change that the database itself rejects would block every later one.
        AbandonBatchTransaction();
        engine::Log::Error("PROGRESS: " + std::to_string(unsaved_.size()) +
                           " changes kept in memory could not be written and are dropped (" + error.what() +
                           ")");
        unsaved_.clear();
        unsavedVariables_.clear();
        unsavedLastIds_.clear();
        troubleReported_ = false;
        return true;
    }
    if (batchDepth_ > 0)
        batchWrites_.insert(batchWrites_.end(), std::make_move_iterator(unsaved_.begin()),
                            std::make_move_iterator(unsaved_.end()));
    unsaved_.clear();
    unsavedVariables_.clear();
    unsavedLastIds_.clear();
    if (troubleReported_ && batchDepth_ == 0) {
        troubleReported_ = false;
        engine::Log::Write("PROGRESS: saved again (" + std::to_string(count) +
                           " changes kept in memory written)");
    }
    return true;
}

void DataManager::Update() {
    if (unsaved_.empty() || batchDepth_ > 0 || engine::Time::unscaledTime < nextRetryAt_) return;
    FlushUnsaved();
}

// ---- Batches -----------------------------------------------------------------------------

DataManager::WriteBatch::WriteBatch(DataManager& manager) : manager_(manager) {
    ++manager_.batchDepth_;
}

DataManager::WriteBatch::~WriteBatch() {
    if (--manager_.batchDepth_ == 0) manager_.EndBatch();
}

void DataManager::EndBatch() {
    if (!connection_ || !data::InTransaction(*connection_)) {
        batchWrites_.clear();
        return;
    }
    const int rc = sqlite3_exec(connection_->Handle(), "COMMIT", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) {
        const bool recovered = troubleReported_ && unsaved_.empty();
        batchWrites_.clear();
        if (recovered) {
            troubleReported_ = false;
            engine::Log::Write("PROGRESS: saved again");
        }
        return;
    }
    const std::string reason = sqlite3_errmsg(connection_->Handle());
    AbandonBatchTransaction();
    ReportTrouble(reason);
}
