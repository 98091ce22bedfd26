# Copies the page's static files (web/site/, where it exists) into the site folder.
if(IS_DIRECTORY ${SOURCE})
  file(COPY ${SOURCE}/ DESTINATION ${DESTINATION})
endif()
