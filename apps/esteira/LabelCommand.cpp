// esteira label render: a ZPL file drawn as the printer would print it, into PNG images.
#include <QFile>
#include <QTextStream>

#include "CommandLine.h"
#include "Commands.h"
#include "zpl/GravarEtiquetasPng.h"
#include "zpl/RenderizadorZpl.h"

namespace esteira {

namespace {

const char* kLabelUsage =
    "usage: esteira label render FILE.zpl --png OUT [--dpmm 8|12|24]\n"
    "  (esteira label render --help tells more)\n";

const char* kRenderUsage =
    "usage: esteira label render FILE.zpl --png OUT [--dpmm 8|12|24]\n"
    "  Draws each label (^XA ... ^XZ) of FILE as the printer prints it, one pixel a dot, into the\n"
    "  PNG file OUT; the labels after the first go beside it as OUT-2.png, OUT-3.png ...\n"
    "  --png OUT   the image to write\n"
    "  --dpmm N    the printer's dots per millimetre: 8 (203 dpi, the default), 12 (300 dpi)\n"
    "              or 24 (600 dpi)\n"
    "  Commands the preview does not draw, or written wrongly, show as red placeholders and are\n"
    "  listed on stderr, one line each. Prints the name of each image written.\n"
    "Exit codes: 0 drawn, 1 the file could not be read, holds no label or an image could not be\n"
    "written, 2 a command line not understood.\n";

// Checks the command line completely before it touches a file. A wrong command line leaves as a
// UsageError, while trouble with the input or the images is told on stderr and returns 1.
int render(const QStringList& args) {
    // Anywhere lets the file name stand before or after the options, as in the usage line, where
    // it comes before --png.
    const CommandLine line(args, {CommandLine::valued("png", "OUT"), CommandLine::valued("dpmm", "N"), CommandLine::help()},
                           CommandLine::Arguments::Anywhere);
    if (line.has("help")) {
        QTextStream(stdout) << kRenderUsage;
        return 0;
    }
    const QStringList files = line.arguments();
    if (files.isEmpty()) throw UsageError{"label render needs a FILE.zpl"};
    if (files.size() > 1) throw UsageError{"label render takes one FILE.zpl, got \"" + files[1] + "\" too"};
    if (!line.has("png") || line.text("png").isEmpty()) throw UsageError{"label render needs --png OUT"};
    // The range alone would let through values in between: 10 passes here and is refused by the
    // next line. Without the option the value is 8.
    const qint64 dpmm = line.integer("dpmm", 8, 8, 24);
    if (dpmm != 8 && dpmm != 12 && dpmm != 24) throw UsageError{"--dpmm takes 8, 12 or 24"};

    QTextStream err(stderr);
    QFile file(files.first());
    if (!file.open(QIODevice::ReadOnly)) {
        err << "esteira label render: cannot read " << files.first() << ": " << file.errorString() << "\n";
        return 1;
    }
    const std::vector<zpl::EtiquetaRenderizada> labels = zpl::renderizarZpl(file.readAll(), static_cast<int>(dpmm));
    if (labels.empty()) {
        err << "esteira label render: " << files.first() << " holds no label (^XA ... ^XZ)\n";
        return 1;
    }
    // Labels are numbered from 1 to match what the user counts in the file. Warnings do not change
    // the exit code, and the images are still written after them.
    for (size_t i = 0; i < labels.size(); ++i)
        for (const QString& warning : labels[i].avisos)
            err << "esteira label render: label " << (i + 1) << ": " << warning << "\n";
    try {
        QTextStream out(stdout);
        // The names are printed only after the call has returned for all labels, so if it throws,
        // none is printed and the message on stderr is the only output of this step.
        for (const QString& written : zpl::gravarEtiquetasPng(labels, line.text("png"))) out << written << "\n";
    } catch (const std::runtime_error& e) {
        err << "esteira label render: " << e.what() << "\n";
        return 1;
    }
    return 0;
}

}  // namespace

// The first word chooses the command and the rest goes to render unchanged, so "label render
// --help" reaches render's own help, while "label --help" is answered here. A call with no word at
// all is an error, not a request for help.
int runLabelCommand(const QStringList& args) {
    if (args.isEmpty()) throw UsageError{"label needs render"};
    const QString kind = args.first();
    if (kind == "--help" || kind == "-h") {
        QTextStream(stdout) << kLabelUsage;
        return 0;
    }
    if (kind == "render") return render(args.mid(1));
    throw UsageError{"unknown label command \"" + kind + "\""};
}

}  // namespace esteira
