// Other programs, started with an argument list and waited for while the
// windows keep running, and the lock that keeps other copies of this one
// off a folder.

#include "platform/Process.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QSysInfo>

#include <cerrno>

#include <signal.h>

#include "platform/Application.h"
#include "platform/Files.h"

namespace platform {

namespace {

// True when the process a lock file names may still run: on another
// machine (where it cannot be told) or a process of this one that exists.
// A holder that is gone leaves a stale lock, which means no other copy.
bool HolderMayRun(qint64 pid, const QString& host) {
  if (!host.isEmpty() && host != QSysInfo::machineHostName()) return true;
  if (pid <= 0) return false;
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

QStringList ToList(const std::vector<std::string>& arguments) {
  QStringList list;
  for (const auto& a : arguments) list << QString::fromStdString(a);
  return list;
}

// A bare name is looked up on the PATH; a path is taken as it is.
QString ProgramPath(const std::string& program) {
  if (program.find('/') != std::string::npos) return QString::fromStdString(program);
  const QString found = QStandardPaths::findExecutable(QString::fromStdString(program));
  return found.isEmpty() ? QString::fromStdString(program) : found;
}

}  // namespace

struct Process::Impl {
  QProcess* process = nullptr;
};

Process::Process() : impl_(std::make_unique<Impl>()) {}

Process::~Process() {
  QProcess* p = impl_->process;
  if (!p) return;
  if (p->state() == QProcess::NotRunning) {
    delete p;
    return;
  }
  // Still running: leave it running, and let the object go when it ends.
  p->setParent(QCoreApplication::instance());
  QObject::connect(p, &QProcess::finished, p, &QObject::deleteLater);
}

bool Process::Start(const std::string& program, const std::vector<std::string>& arguments,
                    const std::string& workingFolder) {
  if (impl_->process && impl_->process->state() != QProcess::NotRunning) return false;
  delete impl_->process;
  impl_->process = new QProcess;
  QProcess* p = impl_->process;
  p->setProcessChannelMode(QProcess::ForwardedChannels);
  p->setInputChannelMode(QProcess::ForwardedInputChannel);
  if (!workingFolder.empty()) p->setWorkingDirectory(QString::fromStdString(workingFolder));
  p->start(ProgramPath(program), ToList(arguments));
  return p->waitForStarted(10000);
}

bool Process::WaitForIdle(int timeoutMs) {
  QProcess* p = impl_->process;
  if (!p) return false;
  if (p->state() == QProcess::Starting) {
    int waited = 0;
    while (p->state() == QProcess::Starting && waited < timeoutMs) {
      p->waitForStarted(20);
      YieldToEvents();
      waited += 20;
    }
  }
  if (p->state() == QProcess::Running) return true;
  return p->exitStatus() == QProcess::NormalExit && p->error() != QProcess::FailedToStart;
}

int Process::WaitForExit() {
  QProcess* p = impl_->process;
  if (!p) return -1;
  while (p->state() != QProcess::NotRunning) {
    p->waitForFinished(20);
    YieldToEvents();
  }
  return ExitCode();
}

bool Process::Running() const {
  return impl_->process && impl_->process->state() != QProcess::NotRunning;
}

int Process::ExitCode() const {
  QProcess* p = impl_->process;
  if (!p || p->state() != QProcess::NotRunning) return -1;
  if (p->error() == QProcess::FailedToStart || p->exitStatus() != QProcess::NormalExit) return -1;
  return p->exitCode();
}

bool StartDetached(const std::string& program, const std::vector<std::string>& arguments,
                   const std::string& workingFolder) {
  return QProcess::startDetached(ProgramPath(program), ToList(arguments),
                                 QString::fromStdString(workingFolder));
}

bool ExecutableExists(const std::string& path) {
  const QFileInfo info(QString::fromStdString(path));
  return info.isFile() && info.isExecutable();
}

bool ExecutableExists(const std::string& folder, const std::string& name) {
  if (name.empty() || name.find('/') != std::string::npos) return false;
  std::string path = folder;
  if (!path.empty() && path.back() != '/') path += '/';
  return ExecutableExists(path + name);
}

std::string FindOnPath(const std::string& name) {
  if (name.empty()) return {};
  if (name.find('/') != std::string::npos) return ExecutableExists(name) ? name : std::string();
  return QStandardPaths::findExecutable(QString::fromStdString(name)).toStdString();
}

struct RunLock::Impl {
  std::unique_ptr<QLockFile> file;
  std::string path;
  RunLock::Failure failure = RunLock::Failure::None;
};

RunLock::RunLock() : impl_(std::make_unique<Impl>()) {}
RunLock::~RunLock() { Release(); }

bool RunLock::Acquire(const std::string& path) {
  const std::string resolved = ResolvePath(path);
  impl_->failure = Failure::None;
  if (impl_->file && impl_->path == resolved) return true;
  Release();
  auto file = std::make_unique<QLockFile>(QString::fromStdString(resolved));
  // Only a holder that no longer runs makes a lock stale, never its age: a
  // copy may run for days.
  file->setStaleLockTime(0);
  if (!file->tryLock(0)) {
    // Only a lock file that stands and names a holder that still runs means
    // another copy; any other failure (no permission, a full disk, something
    // else standing at the path, a stale lock that a read-only folder keeps
    // from being taken over) is a folder the lock file cannot be made in.
    qint64 pid = 0;
    QString host, application;
    const bool named = file->error() == QLockFile::LockFailedError && file->getLockInfo(&pid, &host, &application);
    impl_->failure = named && HolderMayRun(pid, host) ? Failure::HeldByOther : Failure::CannotWrite;
    return false;
  }
  impl_->file = std::move(file);
  impl_->path = resolved;
  return true;
}

void RunLock::Release() {
  if (impl_->file) impl_->file->unlock();
  impl_->file.reset();
  impl_->path.clear();
}

bool RunLock::Held() const { return impl_->file != nullptr; }
RunLock::Failure RunLock::LastFailure() const { return impl_->failure; }
const std::string& RunLock::Path() const { return impl_->path; }

}  // namespace platform
