// SPDX-FileCopyrightText: The Numarel developers
// SPDX-License-Identifier: MIT

#include "application.h"
#include "form1.h"

int main(int, char *argv[])
{
    Application app(argv);
    Form1 form1;
    form1.show();
    return app.exec();
}
