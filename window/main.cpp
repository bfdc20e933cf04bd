// SPDX-FileCopyrightText: The Numarel developers
// SPDX-License-Identifier: MIT

#include "application.h"
#include "form1.h"

int main(int, char *argv[])
{
    Application app(argv);
    Form1 form1;
    form1.show();
    // Just after the window: reading its images costs Qt (its image reader
    // looks through every image-format plugin first) more than the whole of
    // the program's own start, and the window need not wait for its icon.
    app.setWindowIcon(Application::numarelIcon());
    return app.exec();
}
