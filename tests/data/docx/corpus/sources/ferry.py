# The ferry notice of the DOCX corpus: python-docx adds these paragraphs to a package whose styles
# are ferry.styles.xml, with the corpus picture twice: inline between the words of a paragraph,
# and alone in a paragraph of its own. python-docx writes each as a wp:inline with the extent it
# is given here, and stores the picture once.
from docx.shared import Cm


def build(document, picture):
    document.add_paragraph("Ferry times", style="Notice Head")
    paragraph = document.add_paragraph("The ferry ")
    paragraph.add_run().add_picture(picture, width=Cm(1.5), height=Cm(1.05))
    paragraph.add_run(" leaves at nine.")
    document.add_paragraph("Its route:")
    paragraph = document.add_paragraph(style="Picture Line")
    paragraph.add_run().add_picture(picture, width=Cm(3.5), height=Cm(2.45))
    document.add_paragraph("Tickets at the kiosk.")
