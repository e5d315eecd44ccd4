/*
 * Wraps the driver that a server's own connect function opens in one that hands its calls to that
 * link unchanged and answers a single question by itself: whether statements are sent together.
 * The server handed out is the host's for that kind with its connect function replaced, so each
 * connection made through it comes back wrapped.
 */
#include "support/other_session.h"

#include <memory>
#include <utility>

namespace tests {
namespace {

/// The server's own link, saying that it sends no series in one round trip: the connection then holds nothing back.
class EachAtOnce final : public host::Driver {
 public:
  explicit EachAtOnce(std::unique_ptr<host::Driver> link) : link_(std::move(link)) {}

  void execute(const std::string& sql, bool recoverable) override { link_->execute(sql, recoverable); }
  void executeEach(std::span<const Step> steps, const Answered& answered) override {
    link_->executeEach(steps, answered);
  }
  TnClientDataSet readAfter(std::span<const Step> steps, const Answered& answered, const std::string& sql, bool catalog,
                            const std::function<void()>& announce) override {
    return link_->readAfter(steps, answered, sql, catalog, announce);
  }
  // The one answer that does not come from the link. A series given to executeEach or readAfter
  // still goes to the link as it is.
  bool sendsTogether() const override { return false; }
  TnClientDataSet query(const std::string& sql) override { return link_->query(sql); }
  TnClientDataSet catalogQuery(const std::string& sql) override { return link_->catalogQuery(sql); }
  void endReads() override { link_->endReads(); }
  void begin(bool readOnly) override { link_->begin(readOnly); }
  void beginWithoutWaiting() override { link_->beginWithoutWaiting(); }
  void commit() override { link_->commit(); }
  void rollback() override { link_->rollback(); }
  bool alive() override { return link_->alive(); }
  std::string aloneMark() override { return link_->aloneMark(); }
  bool aloneSinceTheMark() override { return link_->aloneSinceTheMark(); }
  std::optional<std::string> changesRefused() const override { return link_->changesRefused(); }

 private:
  std::unique_ptr<host::Driver> link_;
};

}  // namespace

host::Server sendingEachAtOnce(TTipoCon kind) {
  host::Server server = host::serverOf(kind);
  // The host's connect function moves into the capture before the new one takes its place, so the
  // lambda calls the host's and not itself.
  server.connect = [connect = std::move(server.connect)](const TnConnectionParams& params) {
    return std::unique_ptr<host::Driver>(std::make_unique<EachAtOnce>(connect(params)));
  };
  return server;
}

}  // namespace tests
